#pragma once

#include "core/PropertyRows.h"

class TID3TagV1;

// The seven rows' texts for a tag: numbers in decimal, empty for 0; the
// genre's name, "N/A" for a byte that names none.
TPropertyValues PropertyValues(const TID3TagV1& Tag);
