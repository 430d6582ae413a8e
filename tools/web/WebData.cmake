# Makes the game's data as the browser build packs it (cmake -P, run by the
# web-data target): every file the game's header names and our generators
# make, under the same names, the pictures and the font as they are and the
# sounds in a form browsers decode: Ogg Opus, the tracker module as a
# recording of one pass of it, which the page loops.
#
# In: GAME_FILES (the configure-time list of the game's files), GAME_DIR
# (the desktop game folder), OUT_DIR, WORK_DIR, SOUNDGEN, MUSIC_RENDER, OPUSENC.

cmake_minimum_required(VERSION 3.18)

foreach(input GAME_FILES GAME_DIR OUT_DIR WORK_DIR SOUNDGEN MUSIC_RENDER OPUSENC)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "WebData.cmake needs ${input}")
  endif()
endforeach()

if(NOT OPUSENC OR NOT EXISTS "${OPUSENC}")
  message(FATAL_ERROR "opusenc is missing: scripts/setup --web installs it")
endif()

file(STRINGS ${GAME_FILES} lines)
set(generated)
set(sounds)
foreach(line ${lines})
  if(line MATCHES "^generated (.+)$")
    list(APPEND generated ${CMAKE_MATCH_1})
  elseif(line MATCHES "^(shotSound|explosionSound) (.+)$")
    list(APPEND sounds ${CMAKE_MATCH_2})
  elseif(line MATCHES "^trackerMusic (.+)$")
    set(music ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT generated OR NOT sounds OR NOT music)
  message(FATAL_ERROR "${GAME_FILES} names no data files")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed:\n${output}")
  endif()
endfunction()

# Opus at these rates is as clear as the 22 kHz mixer the desktop plays
# through, at a tenth of the bytes. The music, a fifth of the page's
# download, is held near its rate (constrained VBR: left free, the busy tune
# takes 48 kbit/s when asked for 40), and 34 kbit/s keeps the whole page
# within 2.5 MB, for 2 dB of signal to noise against 40 left free.
function(encode from to bitrate)
  run(${OPUSENC} --quiet --bitrate ${bitrate} ${ARGN} ${from} ${to})
endfunction()

file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(path ${generated})
  get_filename_component(folder ${OUT_DIR}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(path STREQUAL music)
    execute_process(COMMAND ${SOUNDGEN} --pass-seconds OUTPUT_VARIABLE seconds
      RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${SOUNDGEN} --pass-seconds failed")
    endif()
    run(${MUSIC_RENDER} ${GAME_DIR}/${path} ${seconds} ${WORK_DIR}/music.wav)
    encode(${WORK_DIR}/music.wav ${OUT_DIR}/${path} 34 --cvbr)
  elseif(path IN_LIST sounds)
    encode(${GAME_DIR}/${path} ${OUT_DIR}/${path} 64)
  else()
    file(COPY_FILE ${GAME_DIR}/${path} ${OUT_DIR}/${path})
  endif()
endforeach()
