/*
 * Converts a site's password between plain and byte-shifted form, and moves the record's four
 * strings through the archive, storing the shifted copy and unscrambling it after a load.
 */
#include "SiteSettings.h"

#include "Archive.h"

std::string TabPaneData::ScramblePassword() const
{
    std::string scrambled = m_strPassword;
    for (char& c : scrambled)
        c = static_cast<char>(static_cast<unsigned char>(c) - kPasswordShift);
    return scrambled;
}

std::string TabPaneData::UnscramblePassword() const
{
    std::string plain = m_strPassword;
    for (char& c : plain)
        c = static_cast<char>(static_cast<unsigned char>(c) + kPasswordShift);
    return plain;
}

void TabPaneData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strAddress << m_strUser << ScramblePassword() << m_strFolder;
        return;
    }
    // Set only once the archive has returned the password, so the catch path unscrambles only a
    // password that was actually read and leaves an older plain one alone.
    bool passwordRead = false;
    try {
        ar >> m_strAddress >> m_strUser >> m_strPassword;
        passwordRead = true;
        ar >> m_strFolder;
    } catch (...) {
        if (passwordRead)
            m_strPassword = UnscramblePassword();
        throw;
    }
    m_strPassword = UnscramblePassword();
}
