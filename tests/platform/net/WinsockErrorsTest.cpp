/*
 * Checks the mapping of socket errors to WinSock codes and texts. WinSockErrorText gives a fixed
 * text for each known code, an empty string for 0, and "Not a WinSock error [n]" for codes outside
 * its table, such as 10072 and 42. errno values and getaddrinfo results are also turned into
 * WinSock codes.
 */
#include "platform/net/WinsockErrors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

using namespace platform;

TEST(WinSockErrorText, KeepsTheTexts)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, ""},
        {10004, "Operation interrupted"},
        {10038, "Socket operation on non-socket"},
        {10047, "Address family not supported by protocol family"},
        {10053, "Connection aborted"},
        {10054, "Connection reset by peer"},
        {10058, "Can't send after socket shutdown"},
        {10059, "Too many references: can't splice"},
        {10060, "Operation timed out"},
        {10061, "Connection refused"},
        {10066, "Folder not empty"},
        {10071, "Too many levels of remote in path"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found [Authoritative]"},
        {11002, "Host not found [Non-Authoritative]"},
        {11003, "Non-recoverable error"},
        {11004, "No Data"},
        {10072, "Not a WinSock error [10072]"},
        {42, "Not a WinSock error [42]"},
    };
    // Each code is streamed into its failure message, so a failing row shows which code it was.
    for (const auto& c : cases)
        EXPECT_EQ(WinSockErrorText(c.code), c.text) << c.code;
}

TEST(WinSockErrorText, MapsErrnoAndLookupResults)
{
    EXPECT_EQ(WinSockErrorFromErrno(ECONNREFUSED), 10061);
    EXPECT_EQ(WinSockErrorFromErrno(ECONNRESET), 10054);
    // EPIPE gives the same code as ECONNRESET, so a write to a closed peer shows as a reset,
    // 10054.
    EXPECT_EQ(WinSockErrorFromErrno(EPIPE), 10054);
    EXPECT_EQ(WinSockErrorFromErrno(ETIMEDOUT), 10060);
    EXPECT_EQ(WinSockErrorFromErrno(ENOTSOCK), 10038);
    EXPECT_EQ(WinSockErrorFromErrno(EHOSTUNREACH), 10065);
    // getaddrinfo failures go to the 11001–11003 host range: a name that does not exist is the
    // authoritative "not found", and a temporary failure is the non-authoritative one.
    EXPECT_EQ(WinSockErrorFromLookup(EAI_NONAME), 11001);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_AGAIN), 11002);
    EXPECT_EQ(WinSockErrorFromLookup(EAI_FAIL), 11003);
}
