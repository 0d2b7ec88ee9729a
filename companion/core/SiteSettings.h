#pragma once
// One stored FTP site and its record in "FTPSettings.dat": address, user name,
// scrambled password, folder. The password is held plain in memory.
#include <string>

class CArchive;

class TabPaneData {
public:
    virtual ~TabPaneData() = default;

    // Storing writes the scrambled copy of the password; loading unscrambles it once the
    // record's strings are read. When the record is damaged, the fields read before the
    // damage keep their new values (a password read is unscrambled all the same) and the
    // CArchiveException goes on to the caller.
    void Serialize(CArchive& ar);

    std::string ScramblePassword() const;
    std::string UnscramblePassword() const;

    std::string m_strAddress; // host name or address of the FTP server
    std::string m_strFolder;  // remote folder to enter after log-in; empty for the login folder
    std::string m_strPassword;
    std::string m_strUser;
};

// The fixed shift of the stored password bytes: subtracted on writing, added on reading.
// It is below 0x20, so no printable character is stored as a zero byte.
inline constexpr unsigned char kPasswordShift = 0x17;
