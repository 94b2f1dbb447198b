# belvane_plain_layer(NAME DEPENDENCY): a layer's plain C++ library from the *.cpp of the
# calling folder (an interface target while the folder has none yet).
function(belvane_plain_layer name dependency)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${dependency})
endfunction()
