// A private X server (Xvfb) for the life of a test program, on a display number it picks
// itself from those free, so that tests never meet another program's display.
#pragma once

#include <string>

class PrivateXServer {
public:
    // Starts Xvfb with one screen of `width` x `height` at 24 bits and waits until it listens.
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ready() const { return !name_.empty(); }
    // The display's name (":N") once ready; else why there is none.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    std::string name_;
    std::string error_;
    int pid_ = -1;
};

// Whether a program of this name is on PATH.
bool ProgramOnPath(const std::string& program);
