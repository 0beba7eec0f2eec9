// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: one QApplication for the whole run, offscreen unless the
// caller chose another platform.
#include <gtest/gtest.h>
#include <QApplication>

#if defined(ORVEX_TSAN_OPTIONS)
// The ThreadSanitizer build's options (the suppressions for Debian's
// uninstrumented Qt among them), read by the sanitizer before main.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" const char* __tsan_default_options() { return ORVEX_TSAN_OPTIONS; }
#endif

#if defined(ORVEX_ASAN_OPTIONS)
// The AddressSanitizer build's options, the leak suppressions for libraries
// that are not ours among them, read by the sanitizers before main.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" const char* __asan_default_options() { return ORVEX_ASAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return ORVEX_UBSAN_OPTIONS; }
extern "C" const char* __lsan_default_options() { return ORVEX_LSAN_OPTIONS; }
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvex"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
