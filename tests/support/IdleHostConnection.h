#pragma once
// A host connection that is up and logged in and answers nothing by itself:
// whoever uses it hands the pane the replies, or overrides what it records.
#include "ui/session/HostConnection.h"

#include <cstdint>
#include <string>

class TIdleHostConnection : public ui::THostConnection {
public:
    explicit TIdleHostConnection(int ServerType = 0) : FServerType(ServerType) {}

    int ServerType() const override { return FServerType; }
    void SetServerType(int) override {}
    bool CanResume() const override { return true; }
    bool LoggedIn() const override { return true; }
    bool Connected() const override { return true; }
    bool Busy() const override { return false; }
    void Login() override {}
    void FirewallLogin(const ui::TFirewallLogin&) override {}
    void Logout() override {}
    void GetCurrentFolder() override {}
    void SetCurrentFolder(const std::string&) override {}
    void List(const std::string&, const std::string&) override {}
    void Abort() override {}
    void Rename(const std::string&, const std::string&, const std::string&) override {}
    void ChangeAttributes(const std::string&, uint16_t) override {}
    void Delete(const std::string&) override {}
    void CreateFolder(const std::string&, const std::string&) override {}
    void RemoveFolder(const std::string&, const std::string&) override {}

private:
    int FServerType;
};
