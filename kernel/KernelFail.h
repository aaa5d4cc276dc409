// The kernel's stop on a broken invariant: a message on stderr, then abort. Nothing in a correct
// system reaches it; it exists so that a fault shows where it happens instead of as a hang.
#pragma once

[[noreturn]] void KernelFail(const char* message);
