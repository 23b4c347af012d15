// Inside the filters: the families FilterImage hands a filter number to.
#pragma once
#include <cstdint>

#include "graphics/filters.h"

namespace vt {

void FilterColour(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f);
void FilterGeometry(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f);

}  // namespace vt
