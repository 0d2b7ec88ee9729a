#pragma once
// What the automation service drives: the main window's current remote pane and
// list, its chooser, and its commands. The main window implements it. A member
// that fails throws (std::exception); the service turns that into the bus error
// org.teluran.Ostrand.Error.Unexpected with the exception's text. A name or path
// it refuses (one with a line break, say) fails the same way, at once.
#include <cstdint>
#include <string>

namespace ui {

class TAutomationTarget {
public:
    virtual ~TAutomationTarget() = default;

    virtual void ConnectTo(const std::string& Host, int32_t Port, const std::string& UserName,
                           const std::string& Password, const std::string& Account, const std::string& Folder) = 0;
    virtual void Disconnect() = 0;
    virtual void Abort() = 0;
    virtual void RefreshFolder() = 0;
    virtual void CreateFolder(const std::string& FolderName) = 0;
    virtual void SelectItem(int32_t Index, bool Selected) = 0;
    virtual bool ItemIsSelected(int32_t Index) = 0;
    virtual bool ItemIsFolder(int32_t Index) = 0;
    virtual std::string ItemName(int32_t Index) = 0;
    virtual int64_t ItemSize(int32_t Index) = 0;
    virtual double ItemDate(int32_t Index) = 0;
    virtual void DeleteSelectedItems(bool Confirm) = 0;
    virtual void RenameItem(int32_t Index, const std::string& NewName) = 0;
    virtual std::string GetMask() = 0;
    virtual void SetMask(const std::string& Value) = 0;
    virtual std::string GetCurrentFolder() = 0;
    virtual void SetCurrentFolder(const std::string& Value) = 0;
    virtual void Upload(const std::string& LocalFileName, const std::string& DestFileName) = 0;
    virtual void Download(const std::string& DestinationFolder) = 0;
    virtual int32_t ItemCount() = 0;
    virtual int32_t GetDialogAction() = 0;
    virtual void SetDialogAction(int32_t Value) = 0;
    virtual std::string GetSaveAsFileName() = 0;
    virtual void SetSaveAsFileName(const std::string& Value) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ClearSaveList() = 0;
    virtual void AddToSaveList(const std::string& FileName) = 0;
    virtual void ConnectToURL(const std::string& URL) = 0;

    // Around each call of the client: what the target met without throwing (a
    // message it would have shown in a box, which a process driven from outside
    // never opens) is returned by EndCall, and the call fails with that text.
    virtual void BeginCall() {}
    virtual std::string EndCall() { return {}; }
};

} // namespace ui
