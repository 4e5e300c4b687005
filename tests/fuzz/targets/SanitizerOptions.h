#pragma once

// What the address sanitizer keeps of each allocation while a target runs.
//
// Qt is built without frame pointers, so the sanitizer's fast unwinder reads
// stack words as frames past the first Qt frame of an allocation: nearly every
// allocation made inside Qt is stored as a stack never seen before, and the
// store of allocation stacks (never freed) grew by about 120 bytes a run, a
// gigabyte in half an hour, while the same target without the sanitizer keeps
// its memory flat. Two frames name the allocation's caller and stay exact;
// the stack of a fault itself is unwound in full as always.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}
