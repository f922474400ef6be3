# Builds the Debian package into WORK with CPACK from the build folder BUILD, then reads it back:
# its control fields (name, section, maintainer, the runtime dependencies), that every file sits
# in its place under /usr, and that the packaged game, unpacked, starts and finds its resources.
# Run by the ctest "debian_package".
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
foreach(path bin/vornix share/vornix/manifest.json share/applications/com.kelda.vornix.desktop
             share/metainfo/com.kelda.vornix.metainfo.xml
             share/icons/hicolor/48x48/apps/com.kelda.vornix.png
             share/icons/hicolor/256x256/apps/com.kelda.vornix.png
             share/icons/hicolor/scalable/apps/com.kelda.vornix.svg share/man/man6/vornix.6.gz)
  expect("contents" "${contents}" " \\./usr/${path}\n")
endforeach()

# Unpacked anywhere, the packaged (stripped) game runs and finds the resources beside it.
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${WORK}/root)
execute_process(COMMAND ${WORK}/root/usr/bin/vornix --headless --frames 5 --verbose
                        --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc)
  message(SEND_ERROR "the unpacked game exited with ${rc}:\n${out}")
endif()
expect("the unpacked game's log" "${out}" "resources from ${WORK}/root/usr/bin/\\.\\./share/vornix")
