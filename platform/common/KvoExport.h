#pragma once
// The one export macro: classes and functions marked with it are the public API of
// libkvographic.so; everything else is built with hidden visibility.
#define KVO_EXPORT __attribute__((visibility("default")))
