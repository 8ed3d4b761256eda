# The Debian package (tools/package.sh builds it): its dependencies come from the shared
# libraries the programs and plug-ins link (dpkg-shlibdeps), plus what Qt loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmarsh)
set(CPACK_PACKAGE_VENDOR "The Quillmarsh developers")
set(QM_PACKAGE_MAINTAINER "The Quillmarsh developers <quillmarsh@example.org>"
    CACHE STRING "The Maintainer of the Debian package: name <mail>")
set(CPACK_PACKAGE_CONTACT "${QM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find text in many files at once, and read what was found")
set(CPACK_PACKAGE_DESCRIPTION "Quillmarsh searches large trees of files for a text, a text with wildcards or a
Perl regular expression, on every core, and lists each hit line as it is
found. Double-clicking a hit opens its file in the built-in editor at that line
with every match highlighted. It replaces in the files found, with backups and
undo, and takes plug-ins. quillmarsh-find runs the same search from the
command line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's SVG image and icon plug-ins draw the icons; the platform plug-ins come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Qt's own dialogs in Japanese; libgit2, which a search opens when git's ignore rules are asked for.
string(REGEX MATCH "^[0-9]+\\.[0-9]+" QM_PACKAGE_LIBGIT2 "${LIBGIT2_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libgit2-${QM_PACKAGE_LIBGIT2}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
