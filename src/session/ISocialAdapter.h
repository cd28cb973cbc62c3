#pragma once

#include <functional>
#include <string>

#include "net/bodies/RequestBodies.h"

namespace zob {

class ISocialAdapter {
public:
    virtual ~ISocialAdapter() = default;
    // A working adapter would hand the sign-in body to success.
    virtual void Login(std::function<void(const AuthRequestBody&)> success, std::function<void(std::string)> fail) = 0;
};

// The one registered adapter; does nothing in this client.
class OdnoklassnikiImplementation : public ISocialAdapter {
public:
    void Login(std::function<void(const AuthRequestBody&)>, std::function<void(std::string)>) override {}
};

}  // namespace zob
