# Finds qtbase_zh_CN.qm, Qt's own texts in Chinese, as KELVARO_QT_TRANSLATION.
# A .qm file is the same on every system, so the Windows build takes the one of
# the machine it is built on (Debian's qttranslations5-l10n), whatever the
# cross toolchain's search root.
find_file(KELVARO_QT_TRANSLATION qtbase_zh_CN.qm
  PATHS "${Qt5_DIR}/../../../../share/qt5/translations" "${Qt5_DIR}/../../../translations" /usr/share/qt5/translations
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "Qt's Chinese translation, installed beside the program")
