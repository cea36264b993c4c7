# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack on the staged files before it packs them. A plain install keeps <prefix>/bin; the
# Debian package puts the program in /usr/games, where its games section expects it. The sounds stay
# in /usr/share/zapomnik/sounds, which the program finds from /usr/games/.. as from bin/.. .
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/zapomnik" "${usr}/games/zapomnik")
file(REMOVE_RECURSE "${usr}/bin")
# Plain strip leaves the compiler's notes behind.
execute_process(COMMAND "${CPACK_ZAPOMNIK_STRIP}" --remove-section=.comment --remove-section=.note
                        "${usr}/games/zapomnik" COMMAND_ERROR_IS_FATAL ANY)
# The changelog is signed by the package's maintainer and compressed as Debian policy asks.
set(ZAPOMNIK_PACKAGER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
set(doc "${usr}/share/doc/zapomnik")
configure_file("${CPACK_ZAPOMNIK_CHANGELOG}" "${doc}/changelog" @ONLY)
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
