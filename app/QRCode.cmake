# TfrmQRCode: the password as a QR code, made with libqrencode
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_sources(korimbo_mainwindow PRIVATE QRCode.cpp QRCode.h QRCode.ui)
target_link_libraries(korimbo_mainwindow PRIVATE PkgConfig::QRENCODE)
