# Fails when a source under SOURCE includes a path with "../": a relative escape would reach
# a folder outside the layer's include root. Checks itself first on a planted bad include.
# cmake -DSOURCE=src -DWORK=dir -P this
function(find_escapes out dir)
  file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.cpp)
  set(found)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(l ${lines})
      list(APPEND found "${f}: ${l}")
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/engine/Planted.h "#pragma once\n#include <../battle/BattleScene.h>\n")
find_escapes(planted ${WORK})
if(NOT planted)
  message(FATAL_ERROR "the check misses a planted ../ include")
endif()

find_escapes(escapes ${SOURCE})
if(escapes)
  string(REPLACE ";" "\n" escapes "${escapes}")
  message(FATAL_ERROR "includes that escape their layer by ../:\n${escapes}")
endif()
message(STATUS "no include escapes by ../")
