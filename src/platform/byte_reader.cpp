#include "platform/byte_reader.h"

#include "platform/byte_writer.h"
// Header-only helpers; this unit gives the library a home until more sources land.
