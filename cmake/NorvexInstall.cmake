# Installing Norvex: `cmake --install <build> --prefix DIR` (DESTDIR honoured).
#
# The editor finds everything it loads or starts beside its own executable (the state file, the
# lexer definitions, the help, the helper programs and the extension libraries), and it takes
# "its own executable" from the resolved path of the running program. So the programs and
# libraries go together into lib/norvex/, the commands on PATH are links into it, and the data
# files live in share/norvex/ with links beside the programs: the installed editor finds all of
# it from where it was installed, wherever the prefix is, and never looks at the build tree.
include(GNUInstallDirs)

set(NX_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/norvex)
set(NX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/norvex)

# The programs and the libraries the editor loads; the libraries that only tests load stay out.
set(NX_INSTALLED_PROGRAMS nx nxtw nxhc nxdict prochost nrvwait)
set(NX_INSTALLED_LIBRARIES nxapi symstore nxvcs nxhlp archscan beautify pasdig nxsockapi)
install(TARGETS ${NX_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${NX_INSTALL_PROGRAM_DIR})
install(TARGETS ${NX_INSTALLED_LIBRARIES} LIBRARY DESTINATION ${NX_INSTALL_PROGRAM_DIR})

# The default state file, the lexer definitions and the help.
set(NX_INSTALLED_DATA norvex.sta norvex.qlx norvex.inf)
foreach(file ${NX_INSTALLED_DATA})
  install(FILES ${PROJECT_BINARY_DIR}/tools/${file} DESTINATION ${NX_INSTALL_DATA_DIR})
endforeach()

# The desktop entry, so that desktop menus list the editor and offer it for text files.
install(FILES ${PROJECT_SOURCE_DIR}/tools/norvex.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The links, relative so that the tree may be moved (or installed under DESTDIR) whole.
# nx_install_link(<directory under the prefix> <link name> <target relative to that directory>)
function(nx_install_link dir name target)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    file(REMOVE \"\${dir}/${name}\")
    file(CREATE_LINK \"${target}\" \"\${dir}/${name}\" SYMBOLIC)
    message(STATUS \"Installing link: \${dir}/${name} -> ${target}\")")
endfunction()

file(RELATIVE_PATH nx_bin_to_programs /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${NX_INSTALL_PROGRAM_DIR})
file(RELATIVE_PATH nx_programs_to_data /prefix/${NX_INSTALL_PROGRAM_DIR}
     /prefix/${NX_INSTALL_DATA_DIR})
# The commands a user types. The editor takes its folder from the name it was started by, so its
# command starts it by its installed name; the tools that build macros, help and dictionaries
# are links.
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${dir}\")
  file(REMOVE \"\${dir}/nx\")
  file(WRITE \"\${dir}/nx\" \"#!/bin/sh\\n# Starts the editor installed in ${NX_INSTALL_PROGRAM_DIR} under this prefix.\\nhere=\\$(dirname \\\"\\$(readlink -f \\\"\\$0\\\")\\\")\\nexec \\\"\\$here/${nx_bin_to_programs}/nx\\\" \\\"\\$@\\\"\\n\")
  file(CHMOD \"\${dir}/nx\" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  message(STATUS \"Installing: \${dir}/nx\")")
foreach(program nxtw nxhc nxdict)
  nx_install_link(${CMAKE_INSTALL_BINDIR} ${program} ${nx_bin_to_programs}/${program})
endforeach()
foreach(file ${NX_INSTALLED_DATA})
  nx_install_link(${NX_INSTALL_PROGRAM_DIR} ${file} ${nx_programs_to_data}/${file})
endforeach()
