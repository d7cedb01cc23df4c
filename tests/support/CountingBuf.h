#pragma once
// A string stream buffer that counts the bytes its readers take, to show how much of a source a
// reader reads.
#include <cstddef>
#include <sstream>
#include <string>

namespace kvotest {

class CountingBuf : public std::stringbuf {
public:
    explicit CountingBuf(const std::string& s) : std::stringbuf(s) {}
    size_t taken = 0;

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        const std::streamsize got = std::stringbuf::xsgetn(s, n);
        taken += static_cast<size_t>(got);
        return got;
    }
};

}  // namespace kvotest
