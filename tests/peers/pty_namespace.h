#pragma once

// A private mount namespace in which pseudo-terminals pass for serial ports, so that the real
// serial-port library can be tested end to end against a fake device: tmpfs over
// /sys/class/tty (the library lists and accepts only names found there) and over /dev (with a
// new devpts instance, /dev/null and friends), and a preloaded shim that answers the modem-line
// ioctls for ptys. Nothing outside the test process sees any of it, and it goes with the process.
//
// A mount namespace belongs to a thread: call enter() from a constructor function of the test
// binary, before Qt or GoogleTest start any thread:
//
//   __attribute__((constructor)) static void setUpPtyNamespace(int argc, char **argv, char **)
//   { PtyNamespace::enter(argc, argv); }
#include <QString>

namespace PtyNamespace {

// Re-executes the binary with the shim preloaded when it is not, then unshares and mounts.
// Never fails: when something is not permitted, ready() is false and reason() says why.
void enter(int argc, char **argv);
bool ready();
QString reason();

// A serial port "/dev/<name>": its /sys/class/tty entry, and /dev/<name> linked to devicePath
// (a pty's slave) unless devicePath is empty (a listed port whose device is gone).
bool addPort(const QString &name, const QString &devicePath, QString *error = nullptr);
void removePort(const QString &name);

} // namespace PtyNamespace
