# The layers: one static library per source folder, made by vornix_layer(), each with its own
# include root and test suite, and dependencies that may only name layers declared before it.
#
# A layer's include root is a directory of links under the build tree (never `src` itself):
# <root>/<folder> links to src/<folder>, so a file sees "<folder>/X.h" for its own folder and for
# the layers it depends on, and nothing else; an upward include, with quotes or angle brackets,
# fails for want of the header. vornix_layer_probes() adds the tests that prove it.
set(VORNIX_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY VORNIX_LAYERS "")

# A test executable from dir/*.cpp (nothing when there are none), run headless, with the tests/
# folder on its include path.
function(vornix_test_suite name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE VORNIX_RESOURCE_DIR="${VORNIX_RESOURCE_DIR}"
                                             VORNIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VORNIX_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                             VORNIX_BINARY="$<TARGET_FILE:vornix>")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# vornix_layer(name [DIR src/<folder>] [DEPS layer...] [TEST_DEPS layer...]
#              [FILES file.cpp...] [EXCLUDE file.cpp...])
# Makes the library vornix_<name> from every .cpp of the folder (DIR defaults to src/<name>), or
# from FILES only, exporting only their headers. DEPS must already be declared: that is what keeps
# the arrows pointing down. A folder that is empty or missing still makes a (header-less,
# source-less) layer, so the layers above it need no change when its first file arrives.
# The suite <name>_tests comes from tests/<folder>; TEST_DEPS are further layers it may use.
function(vornix_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "DIR" "DEPS;TEST_DEPS;FILES;EXCLUDE")
  if(NOT L_DIR)
    set(L_DIR src/${name})
  endif()
  set(dir ${CMAKE_SOURCE_DIR}/${L_DIR})
  get_filename_component(folder ${L_DIR} NAME)
  set(target vornix_${name})
  set(closure ${name})
  foreach(dep ${L_DEPS})
    if(NOT TARGET vornix_${dep})
      message(FATAL_ERROR "layer ${name}: '${dep}' is not a layer declared below it")
    endif()
    get_property(dep_closure GLOBAL PROPERTY VORNIX_LAYER_CLOSURE_${dep})
    list(APPEND closure ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)

  set(root ${VORNIX_LAYER_ROOT}/${name})
  file(MAKE_DIRECTORY ${root})
  if(L_FILES)
    list(TRANSFORM L_FILES PREPEND ${dir}/ OUTPUT_VARIABLE sources)
    set(headers)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(src ${sources})
      string(REGEX REPLACE "\\.cpp$" ".h" header ${src})
      if(EXISTS ${header})
        get_filename_component(file ${header} NAME)
        file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
        list(APPEND headers ${header})
      endif()
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(x ${L_EXCLUDE})
      list(REMOVE_ITEM sources ${dir}/${x})
    endforeach()
    if(IS_DIRECTORY ${dir} AND NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${dir} ${root}/${folder} SYMBOLIC)
    endif()
  endif()

  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${root})
  list(TRANSFORM L_DEPS PREPEND vornix_ OUTPUT_VARIABLE dep_targets)
  target_link_libraries(${target} ${scope} ${dep_targets})

  list(TRANSFORM headers REPLACE "^.*/" "${folder}/" OUTPUT_VARIABLE exports)
  set_property(GLOBAL APPEND PROPERTY VORNIX_LAYERS ${name})
  set_property(GLOBAL PROPERTY VORNIX_LAYER_CLOSURE_${name} ${closure})
  set_property(GLOBAL PROPERTY VORNIX_LAYER_EXPORTS_${name} ${exports})

  # The suite is made once every layer exists: its TEST_DEPS may lie above it.
  if(VORNIX_TESTS AND NOT L_FILES)
    cmake_language(EVAL CODE
                   "cmake_language(DEFER CALL vornix_layer_tests ${name} ${folder} ${L_TEST_DEPS})")
  endif()
endfunction()

function(vornix_layer_tests name folder)
  vornix_test_suite(${name}_tests tests/${folder})
  if(NOT TARGET ${name}_tests)
    return()
  endif()
  list(TRANSFORM ARGN PREPEND vornix_ OUTPUT_VARIABLE test_deps)
  # The engine's suite boots the engine alone; every other suite boots the whole game.
  if(name STREQUAL "engine")
    set(support vornix_test_engine)
  else()
    set(support vornix_test_game)
  endif()
  target_link_libraries(${name}_tests PRIVATE vornix_${name} ${test_deps} ${support}
                                              GTest::gtest_main GTest::gmock)
  add_dependencies(${name}_tests vornix)
endfunction()

# One test per layer: a header of each layer it depends on compiles with the layer's own flags,
# and a header of every other layer, with quotes and with angle brackets, fails for want of the
# header. Plus one test that no source escapes its root by "../".
function(vornix_layer_probes)
  get_property(layers GLOBAL PROPERTY VORNIX_LAYERS)
  foreach(layer ${layers})
    get_property(closure GLOBAL PROPERTY VORNIX_LAYER_CLOSURE_${layer})
    set(visible)
    set(compiles)
    foreach(dep ${closure})
      get_property(exports GLOBAL PROPERTY VORNIX_LAYER_EXPORTS_${dep})
      list(APPEND visible ${exports})
      if(exports)
        list(GET exports 0 first)
        list(APPEND compiles ${first})
      endif()
    endforeach()
    set(fails)
    foreach(other ${layers})
      get_property(exports GLOBAL PROPERTY VORNIX_LAYER_EXPORTS_${other})
      if(NOT other IN_LIST closure AND exports)
        list(REMOVE_ITEM exports ${visible})
        if(exports)
          list(GET exports 0 first)
          list(APPEND fails ${first})
        endif()
      endif()
    endforeach()
    get_target_property(type vornix_${layer} TYPE)
    set(prop INCLUDE_DIRECTORIES)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(prop INTERFACE_INCLUDE_DIRECTORIES)
    endif()
    add_test(NAME layers_${layer}
             COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
                     "-DCOMPILES=${compiles}" "-DFAILS=${fails}"
                     -DWORK=${CMAKE_BINARY_DIR}/layer-probes/${layer}
                     "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:vornix_${layer},${prop}>,|>"
                     -P ${CMAKE_SOURCE_DIR}/cmake/layer_probe.cmake)
  endforeach()
  # Each layer links with only the layers below it: a program made of every object of the layer
  # (whole archive) and its declared dependencies must link, so a call to a higher layer through a
  # bare declaration fails the build instead of resolving in the game binary.
  foreach(layer ${layers})
    get_target_property(type vornix_${layer} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_executable(layer_link_${layer} ${CMAKE_SOURCE_DIR}/cmake/layer_link_main.cpp)
      target_link_libraries(layer_link_${layer}
                            PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vornix_${layer}>")
    endif()
  endforeach()
  add_test(NAME layers_no_relative_escapes
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/src
                   -DWORK=${CMAKE_BINARY_DIR}/layer-probes/escapes
                   -P ${CMAKE_SOURCE_DIR}/cmake/layer_escapes.cmake)
endfunction()
