# Seals a built site (cmake -P, run after the game links and the page is
# copied): build.json names every file of the site with its size and
# SHA-256 digest and gives the build an id made of them, and sw.js is the
# worker of web/site with that manifest written in. The page checks what it
# loads against the manifest; the worker keeps one whole build per id, so a
# changed file is a new worker and a new build, never a mix.
#
# In: SITE_DIR, WORKER (web/site/sw.js, the worker without its manifest).

cmake_minimum_required(VERSION 3.18)

foreach(input SITE_DIR WORKER)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "SiteManifest.cmake needs ${input}")
  endif()
endforeach()

file(GLOB names RELATIVE ${SITE_DIR} ${SITE_DIR}/*)
list(REMOVE_ITEM names build.json sw.js)
list(SORT names)
set(entries)
set(summary "")
foreach(name ${names})
  if(IS_DIRECTORY ${SITE_DIR}/${name})
    continue()
  endif()
  file(SIZE ${SITE_DIR}/${name} size)
  file(SHA256 ${SITE_DIR}/${name} digest)
  list(APPEND entries "\"${name}\":{\"size\":${size},\"sha256\":\"${digest}\"}")
  string(APPEND summary "${name} ${size} ${digest}\n")
endforeach()
if(NOT entries)
  message(FATAL_ERROR "No files in ${SITE_DIR} to seal")
endif()
string(SHA256 id "${summary}")
string(SUBSTRING ${id} 0 16 id)
list(JOIN entries "," files)
set(manifest "{\"id\":\"${id}\",\"files\":{${files}}}")

file(WRITE ${SITE_DIR}/build.json "${manifest}\n")
file(READ ${WORKER} worker)
string(FIND "${worker}" "/*BUILD*/null" at)
if(at LESS 0)
  message(FATAL_ERROR "${WORKER} has no /*BUILD*/null for the manifest")
endif()
string(REPLACE "/*BUILD*/null" "${manifest}" worker "${worker}")
file(WRITE ${SITE_DIR}/sw.js "${worker}")
