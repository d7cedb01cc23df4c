#pragma once
#include <exception>

#include "win/WinTypes.h"

namespace KvoWin {

// A failed COM call raised as an exception, with its result code. (In a namespace: a global name
// that begins with an underscore is the compiler's.)
class _com_error : public std::exception {
public:
    explicit _com_error(HRESULT hr) : hr_(hr) {}
    HRESULT Error() const { return hr_; }
    const char* what() const noexcept override { return "COM error"; }

private:
    HRESULT hr_;
};

}  // namespace KvoWin
