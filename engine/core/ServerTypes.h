#pragma once
// The server families the engine knows, and how each is recognised from the
// welcome, "SYST" and "HELP" replies.
#include <cstdint>
#include <string>

namespace engine {

constexpr int ServerTypeCount = 53;
constexpr uint8_t stAutoDetect = 0;
constexpr uint8_t stNotRelevant = 1;
constexpr uint8_t stUnix = 11;
constexpr uint8_t stVMSMultiNet = 12;
constexpr uint8_t stVMSUCX = 13;
constexpr uint8_t stIBMMVS = 19;

extern const char* const ServerTypeNames[ServerTypeCount];
// The name of a type, or "" for a value out of range.
std::string ServerTypeName(int type);

struct TServerTypeXRef {
    const char* Pattern;
    uint8_t ServerType;
};

extern const TServerTypeXRef BannerServerTypes[26];
extern const TServerTypeXRef SystServerTypes[35];
extern const TServerTypeXRef HelpServerTypes[6];

// The type one line of each reply names, or 0 when no row matches.
uint8_t ServerTypeFromBannerLine(const std::string& line);
uint8_t ServerTypeFromSystLine(const std::string& line);
uint8_t ServerTypeFromHelpLine(const std::string& line);

} // namespace engine
