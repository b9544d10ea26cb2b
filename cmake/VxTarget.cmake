# Common compile settings for every target of the project.
function(vx_target_settings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-missing-field-initializers)
  if(VX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every symbol is bound when a binary is loaded, as the system's libraries are, rather than at
# each function's first call: a call made for the first time long after start-up would look its
# symbol up through the symbol tables of every loaded library again, and read back into memory
# the tables the program gives back once it has started (platform/loader_tables.h).
add_link_options(LINKER:-z,now)

# Nothing replaces the data library's functions from outside (no preloading, no second
# definition), so its code calls and inlines its own functions directly instead of through the
# procedure linkage table that position-independent code otherwise assumes may be rebound.
add_compile_options(-fno-semantic-interposition)

# The data library is loaded with the program, never opened later, so its thread-local objects
# (the record buffers, each thread's windows and connections) sit in the block every thread
# gets at its start: reached at a fixed offset from the thread pointer rather than by a call
# into the loader for each use, which the one-second tick and every list made hundreds of times.
add_compile_options(-ftls-model=initial-exec)

# The functions the idle one-second tick runs sit side by side in the program and the data
# library (cmake/tick_functions_*.txt, written by bench/tick_functions.sh): a tick after a second
# asleep then reaches its code through a dozen pages rather than forty-odd scattered ones, each
# a miss in the processor's caches and address translation. The linker orders functions by name
# only when each has a section of its own and the linker can sort them (lld); with another
# linker the layout is the default one and nothing else changes.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" VX_HAVE_LLD)
if(VX_HAVE_LLD)
  add_compile_options(-ffunction-sections)
  add_link_options(-fuse-ld=lld)
endif()

# Lays out the target's tick functions together (see above). A listed name the build no longer
# has is skipped without a word: a stale list costs only the layout.
function(vx_tick_layout target)
  if(VX_HAVE_LLD)
    set(_order ${PROJECT_SOURCE_DIR}/cmake/tick_functions_${target}.txt)
    target_link_options(${target} PRIVATE LINKER:--symbol-ordering-file=${_order}
                        LINKER:--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_order})
  endif()
endfunction()

# Collects the sources of a layer folder. Every .cpp below the folder belongs to the layer,
# so adding a file needs no edit of the build files.
function(vx_collect_sources out dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

# A layer's library: an object library of every .cpp below the folder (so that the shared
# library that links it carries its code once). EXCLUDE names subfolders that are targets of
# their own.
function(vx_layer_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  vx_collect_sources(_srcs ${dir})
  list(FILTER _srcs EXCLUDE REGEX "/main\\.cpp$")
  foreach(_sub IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "^${dir}/${_sub}/")
  endforeach()
  add_library(${name} OBJECT ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_UNPARSED_ARGUMENTS})
  vx_target_settings(${name})
endfunction()
