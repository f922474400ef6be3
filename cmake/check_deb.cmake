# Builds the Debian package into WORK with CPACK from the build folder BUILD, then reads it back:
# its control fields (name, section, maintainer, the runtime dependencies), that every file sits
# in its place under /usr (the game in /usr/games, its copyright and changelog), that the binary
# is stripped and hardened, that lintian (LINTIAN, when found) reports no error, and that the
# packaged game, unpacked, starts and finds its resources. Run by the ctest "debian_package".
foreach(tool CPACK DPKG_DEB)
  if(NOT EXISTS "${${tool}}")
    message("SKIP: ${tool} not found (tools/install-deps.sh installs dpkg-dev)")
    return()  # not a failure: CTest reads the skip from the output
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -G DEB -B ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs ${WORK}/vornix_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one vornix_*.deb in ${WORK}, found: ${debs}\n${out}")
endif()

function(expect what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(SEND_ERROR "${what}: no match for '${pattern}' in:\n${text}")
  endif()
endfunction()

execute_process(COMMAND ${DPKG_DEB} -f ${debs} OUTPUT_VARIABLE control)
expect("control" "${control}" "Package: vornix\n")
expect("control" "${control}" "Version: ${VERSION}\n")
expect("control" "${control}" "Section: games\n")
expect("control" "${control}" "Maintainer: [^\n]+<[^\n]+@[^\n]+>\n")
expect("control" "${control}" "Description: [^\n]+\n [^\n]+")
# What the binary links, found by dpkg-shlibdeps, and what is loaded at run time, named by hand.
foreach(dep libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libgles2
            libstdc..6 libc6 libegl1 "libegl-mesa0 \\| libegl-vendor" fonts-liberation2)
  expect("Depends" "${control}" "Depends: [^\n]*${dep}")
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE contents)
foreach(path games/vornix share/vornix/manifest.json share/applications/com.kelda.vornix.desktop
             share/doc/vornix/copyright share/doc/vornix/changelog.gz
             share/metainfo/com.kelda.vornix.metainfo.xml
             share/icons/hicolor/48x48/apps/com.kelda.vornix.png
             share/icons/hicolor/256x256/apps/com.kelda.vornix.png
             share/icons/hicolor/scalable/apps/com.kelda.vornix.svg share/man/man6/vornix.6.gz)
  expect("contents" "${contents}" " \\./usr/${path}\n")
endforeach()

if(contents MATCHES " \\./usr/bin/")
  message(SEND_ERROR "the package puts files in /usr/bin:\n${contents}")
endif()

# Stripped, and hardened: symbols bound at start-up, read-only relocations, checked libc calls.
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${WORK}/root)
set(binary ${WORK}/root/usr/games/vornix)
file(STRINGS ${binary} debug_sections REGEX "\\.debug_info")
if(debug_sections)
  message(SEND_ERROR "the packaged binary keeps its debugging information")
endif()
find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND ${READELF} -d -l -W ${binary} OUTPUT_VARIABLE elf)
  expect("the binary's dynamic section" "${elf}" "FLAGS[^\n]*BIND_NOW")
  expect("the binary's program headers" "${elf}" "GNU_RELRO")
  execute_process(COMMAND ${READELF} --dyn-syms -W ${binary} OUTPUT_VARIABLE syms)
  expect("the binary's imports" "${syms}" "__[a-z_]+_chk")
endif()

# The package's own checker finds no error (its warnings are for the maintainer to read).
if(EXISTS "${LINTIAN}")
  execute_process(COMMAND ${LINTIAN} --fail-on error ${debs}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(SEND_ERROR "lintian reports errors:\n${out}")
  endif()
else()
  message("lintian not found (tools/install-deps.sh installs it): not checked")
endif()

# Unpacked anywhere, the packaged (stripped) game runs and finds the resources beside it.
execute_process(COMMAND ${binary} --headless --frames 5 --verbose
                        --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(SEND_ERROR "the unpacked game exited with ${rc}:\n${out}")
endif()
expect("the unpacked game's log" "${out}" "resources from ${WORK}/root/usr/games/\\.\\./share/vornix")
