#pragma once
// Catches what is written to the process's standard error (file descriptor 2) while it lives,
// in a temporary file of its own; `text` gives it and puts the descriptor back.
#include <cstdio>
#include <string>
#include <unistd.h>

namespace kvotest {

class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
        std::fflush(stderr);
        if (file_ && saved_ >= 0)
            ::dup2(::fileno(file_), 2);
    }
    ~StderrCapture() {
        restore();
        if (file_)
            std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far; the capture ends.
    std::string text() {
        restore();
        std::string out;
        if (!file_)
            return out;
        std::rewind(file_);
        char piece[4096];
        for (size_t got; (got = std::fread(piece, 1, sizeof piece, file_)) > 0;)
            out.append(piece, got);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_;
};

}  // namespace kvotest
