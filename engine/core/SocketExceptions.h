#pragma once
// The errors that end an engine command. They never leave the engine thread.
#include <stdexcept>
#include <string>

namespace engine {

// A failed socket call or exchange; Code is the socket error number (0 for a refused log-in).
class ESocketException : public std::runtime_error {
public:
    ESocketException(const std::string& message, int code) : std::runtime_error(message), Code(code) {}
    int Code;
};

// On the control connection (also a refused log-in, with code 0).
class EControlSocketException : public ESocketException {
public:
    using ESocketException::ESocketException;
};

// On a data connection.
class EDataSocketException : public ESocketException {
public:
    using ESocketException::ESocketException;
};

} // namespace engine
