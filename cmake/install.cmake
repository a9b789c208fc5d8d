# Installation (cmake --install BUILD [--prefix DIR]):
#   bin/Pellworth, bin/enPellworth        the launchers users start
#   libexec/pellworth/                    the programs' own folder: both
#                                         programs, the web engine's module, the
#                                         help viewer and the help file, the
#                                         report diagram and the about box's
#                                         pictures
#   share/pellworth/                      the tables and report pictures each
#                                         user's working folder starts from,
#                                         the font configuration, the icon
#   share/applications/                   a desktop entry per program
# The launcher finds the folders relative to itself, so the installed tree
# can be moved as a whole.
include(GNUInstallDirs)

set(PELLWORTH_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/pellworth)
set(PELLWORTH_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/pellworth)

# The programs' folder.
foreach(program Pellworth enPellworth)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${PELLWORTH_PROGRAM_DIR})
  endif()
endforeach()
if(TARGET hhctrl)
  install(TARGETS hhctrl LIBRARY DESTINATION ${PELLWORTH_PROGRAM_DIR})
endif()
if(TARGET htmlengine)
  install(TARGETS htmlengine LIBRARY DESTINATION ${PELLWORTH_PROGRAM_DIR})
endif()
if(TARGET help_file)
  install(FILES ${PROJECT_BINARY_DIR}/bin/QUILLMEREHELP.chm DESTINATION ${PELLWORTH_PROGRAM_DIR})
endif()
install(FILES
  ${PELLWORTH_DATA_DIR}/weav1.bmp
  ${PELLWORTH_DATA_DIR}/about_program.jpg
  ${PELLWORTH_DATA_DIR}/about_hidden.jpg
  ${PELLWORTH_DATA_DIR}/about_icon.jpg
  DESTINATION ${PELLWORTH_PROGRAM_DIR})

# What the launcher copies into each user's folders, and the reports' font.
install(FILES
  ${PELLWORTH_DATA_DIR}/WEAfw.ini
  ${PELLWORTH_DATA_DIR}/WEApcu.ini
  ${PELLWORTH_DATA_DIR}/WEAlang.ini
  ${PELLWORTH_DATA_DIR}/QRV.gif
  ${PELLWORTH_DATA_DIR}/qrv_logo_s.gif
  ${PELLWORTH_DATA_DIR}/pellworth.png
  ${PELLWORTH_DATA_DIR}/fonts/pellworth-fonts.conf
  DESTINATION ${PELLWORTH_SHARE_DIR})

# The launcher, once per program name.
file(RELATIVE_PATH LAUNCHER_PROGRAM_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${PELLWORTH_PROGRAM_DIR})
file(RELATIVE_PATH LAUNCHER_DATA_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${PELLWORTH_SHARE_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/launcher.sh.in ${PROJECT_BINARY_DIR}/launcher/pellworth-launcher @ONLY)
foreach(program Pellworth enPellworth)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/pellworth-launcher
    DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${program})
endforeach()

# Desktop entries name the launcher and icon by their installed paths, known
# only when installing (the prefix may be given then). A relative prefix
# ("--prefix build/install") installs below the folder the install runs in,
# so the entries name it from there: a desktop starts them from no folder.
function(pellworth_install_desktop_entry program file local_name comment)
  install(CODE "
    get_filename_component(installed_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(DESKTOP_NAME \"${program}\")
    set(DESKTOP_LOCAL_NAME \"${local_name}\")
    set(DESKTOP_COMMENT \"${comment}\")
    set(DESKTOP_EXEC \"\${installed_prefix}/${CMAKE_INSTALL_BINDIR}/${program}\")
    set(DESKTOP_ICON \"\${installed_prefix}/${PELLWORTH_SHARE_DIR}/pellworth.png\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${file}.desktop\")
    message(STATUS \"Installing: \${entry}\")
    configure_file(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program.desktop.in\" \"\${entry}\" @ONLY)
  ")
endfunction()
pellworth_install_desktop_entry(Pellworth pellworth "Name[zh_TW]=高速公路交織區容量分析"
  "Freeway weaving-segment analysis (Chinese)")
pellworth_install_desktop_entry(enPellworth enpellworth "" "Freeway weaving-segment analysis (English)")
