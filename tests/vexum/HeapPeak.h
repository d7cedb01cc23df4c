#pragma once
#include <cstddef>

namespace kvotest {

// The most heap memory in use through operator new (the containers, strings and objects of the
// library) since the measure began, above what was in use then. A program that uses it counts
// every operator new and delete from its start (its object file replaces them): the chart
// converter suite and the chart fuzz targets.
class HeapPeak {
public:
    HeapPeak();
    size_t bytes() const;

private:
    size_t start_;
};

}  // namespace kvotest
