// An element of a megabyte: a container of many of them cannot be allocated.
#pragma once

struct Huge {
    char bytes[1 << 20];
};
