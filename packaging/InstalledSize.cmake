# Run by CPack once the .deb is built (CPACK_POST_BUILD_SCRIPTS). CPack's
# Installed-Size counts every directory at its 4 KiB of apparent size; this
# puts in the figure dpkg itself gives a package (what dpkg-gencontrol
# writes): each file's size rounded up to a KiB, and one KiB for every
# directory and link. The package is unpacked, the field mended, and the
# package built again with dpkg-deb, root owning every file.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE unpacked)
  if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}")
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  set(kib 1) # the top folder itself
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_SYMLINK ${tree}/${entry} OR IS_DIRECTORY ${tree}/${entry})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${tree}/${entry} bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()

  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${deb}
                  RESULT_VARIABLE packed OUTPUT_QUIET)
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not build ${deb} again")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
