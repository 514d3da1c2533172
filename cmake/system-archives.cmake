# Every shared library a program names costs each of its starts: the loader maps it, relocates it
# and looks symbols up in it. A library that every run needs and that this host also ships as a
# static archive is linked in from the archive (the Windows build links every library so).
# Only libraries that hand no object to another copy of themselves qualify: a companion library's
# toolkit may load the shared one beside the program, and each copy keeps its own state.

# Points the imported library `target` at the archives lib<name>.a of the names, in link order
# (a library before those it calls), and the libraries after SHARED, which those archives call;
# leaves it as it is unless the system has all the archives.
function(orvane_link_archives target)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 link "" "" "SHARED")
  set(archives)
  foreach(name ${link_UNPARSED_ARGUMENTS})
    find_library(ORVANE_ARCHIVE_${name} lib${name}.a)
    if(NOT ORVANE_ARCHIVE_${name})
      return()
    endif()
    list(APPEND archives ${ORVANE_ARCHIVE_${name}})
  endforeach()
  # A program that exports its functions (the test programs export them all) must not export the
  # archives' too: a toolkit loaded beside it would then take some of the copy's functions and
  # the shared library's others, and hand objects of one to the other.
  list(TRANSFORM link_UNPARSED_ARGUMENTS REPLACE "(.+)" "lib\\1.a" OUTPUT_VARIABLE excluded)
  list(JOIN excluded ":" excluded)
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_OPTIONS
               "LINKER:--exclude-libs,${excluded}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    # A package found through pkg-config: its libraries are all it links.
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${archives} ${link_SHARED})
    return()
  endif()
  # A library found by a find module: its file, whatever the build type.
  list(POP_FRONT archives first)
  set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION ${first})
  get_target_property(configurations ${target} IMPORTED_CONFIGURATIONS)
  if(configurations)
    foreach(configuration ${configurations})
      set_property(TARGET ${target} PROPERTY IMPORTED_LOCATION_${configuration} ${first})
    endforeach()
  endif()
  if(archives OR link_SHARED)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${archives} ${link_SHARED})
  endif()
endfunction()
