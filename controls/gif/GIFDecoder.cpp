#include "controls/gif/GIFDecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A short read of a structure that must be whole (header, descriptor).
struct EGIFReadError {};
// This frame cannot be kept: drop it and end the load with the frames before it.
struct EGIFFrameAbort {};
// The progress handler asked to stop.
struct EGIFLoadAborted {};

uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

struct TGIFDecoder::TStream {
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;

    bool AtEnd() const { return Pos >= Size; }
    // Copies up to n bytes; returns how many arrived.
    size_t Read(void* dst, size_t n)
    {
        size_t got = std::min(n, Size - Pos);
        if (got)
            std::memcpy(dst, Data + Pos, got);
        Pos += got;
        return got;
    }
    void ReadExact(void* dst, size_t n)
    {
        if (Read(dst, n) != n)
            throw EGIFReadError{};
    }
    // The next byte, or -1 at the end.
    int ReadByte() { return Pos < Size ? Data[Pos++] : -1; }
    void Skip(size_t n) { Pos += std::min(n, Size - Pos); }
    // Skips data sub-blocks until a zero size byte or the end.
    void SkipSubBlocks(int size)
    {
        while (size > 0) {
            Skip(size_t(size));
            size = ReadByte();
        }
    }
};

// LZW state of one frame. Codes are packed least significant bit first into
// data sub-blocks of up to 255 bytes; the bit buffer keeps two bytes of the
// previous block in front of the current one so a code may straddle blocks.
struct TGIFDecoder::TLZW {
    static constexpr int kTableSize = 4096;

    explicit TLZW(TStream& s, int minCodeSize) : Stream(s), MinCodeSize(minCodeSize)
    {
        ClearCode = 1 << minCodeSize;
        EndCode = ClearCode + 1;
        ResetTable();
        // The first sub-block goes behind an empty two-byte lead.
        int n = ReadDataBlock(Buffer + 2);
        if (n == 0)
            Ended = true;
        CurrentBit = 16;
        BitsAvailable = 16 + 8 * n;
    }

    void ResetTable()
    {
        for (int i = 0; i < ClearCode && i < kTableSize; ++i)
            Suffix[i] = uint16_t(i);
        NextCode = ClearCode + 2;
        CodeLimit = 2 * ClearCode;
        CodeLength = MinCodeSize + 1;
        StackSize = 0;
        NeedFirst = true;
    }

    // Reads one sub-block into dst; returns the bytes that arrived. A zero size
    // byte, or the end of the input, ends the image data.
    int ReadDataBlock(uint8_t* dst)
    {
        int size = Stream.ReadByte();
        if (size <= 0) {
            BlocksDone = true;
            return 0;
        }
        size_t got = Stream.Read(dst, size_t(size));
        if (got < size_t(size))
            BlocksDone = true; // input ends inside the block
        return int(got);
    }

    // The next code, or -1 when the data has ended.
    int ReadCode()
    {
        if (CurrentBit + CodeLength > BitsAvailable) {
            if (Ended || BlocksDone) {
                Ended = true;
                return -1;
            }
            int usedBytes = BitsAvailable / 8;
            Buffer[0] = Buffer[usedBytes - 2];
            Buffer[1] = Buffer[usedBytes - 1];
            int n = ReadDataBlock(Buffer + 2);
            if (n == 0) {
                Ended = true;
                return -1;
            }
            CurrentBit = CurrentBit - BitsAvailable + 16;
            BitsAvailable = 16 + 8 * n;
            if (CurrentBit + CodeLength > BitsAvailable) { // a code split over a 1-byte block
                if (BlocksDone) {
                    Ended = true;
                    return -1;
                }
                return ReadCode();
            }
        }
        int byte = CurrentBit >> 3;
        uint32_t bits = uint32_t(Buffer[byte]) | (uint32_t(Buffer[byte + 1]) << 8) | (uint32_t(Buffer[byte + 2]) << 16);
        int code = int((bits >> (CurrentBit & 7)) & ((1u << CodeLength) - 1));
        CurrentBit += CodeLength;
        return code;
    }

    // Consumes what is left of the image data up to its zero-length block.
    void FinishData()
    {
        if (!BlocksDone)
            Stream.SkipSubBlocks(Stream.ReadByte());
        BlocksDone = Ended = true;
    }

    // The next pixel value, -1 when the data ended, -2 on the end code or damage.
    int ReadPixel()
    {
        if (StackSize > 0)
            return Stack[--StackSize];
        for (;;) {
            int code = ReadCode();
            if (code < 0)
                return code;
            if (code == ClearCode) {
                ResetTable();
                continue; // repeated clears are skipped
            }
            if (code == EndCode) {
                FinishData();
                return -2;
            }
            if (NeedFirst) {
                // The first code after a clear must be a plain pixel.
                if (code > EndCode)
                    return Damaged();
                NeedFirst = false;
                FirstCode = OldCode = code;
                return code;
            }
            int incoming = code;
            if (code > NextCode)
                return Damaged();
            if (code == NextCode) {
                if (NextCode >= kTableSize)
                    return Damaged();
                Stack[StackSize++] = uint16_t(FirstCode);
                code = OldCode;
            }
            while (code >= ClearCode) {
                Stack[StackSize++] = Suffix[code];
                if (StackSize > kTableSize - 1)
                    return Damaged();
                if (Prefix[code] == code || Prefix[code] >= NextCode)
                    return Damaged();
                code = Prefix[code];
            }
            FirstCode = Suffix[code];
            Stack[StackSize++] = uint16_t(FirstCode);
            if (NextCode < kTableSize) {
                Suffix[NextCode] = uint16_t(FirstCode);
                Prefix[NextCode] = uint16_t(OldCode);
                ++NextCode;
                if (NextCode >= CodeLimit && CodeLimit < kTableSize) {
                    CodeLimit *= 2;
                    ++CodeLength;
                }
            }
            OldCode = incoming;
            return Stack[--StackSize];
        }
    }

    int Damaged()
    {
        StackSize = 0;
        FinishData();
        return -2;
    }

    TStream& Stream;
    int MinCodeSize;
    int ClearCode, EndCode, NextCode = 0, CodeLimit = 0, CodeLength = 0;
    int FirstCode = 0, OldCode = 0;
    bool NeedFirst = true;
    bool Ended = false;      // no more codes
    bool BlocksDone = false; // the zero-length block (or the input's end) was reached
    int CurrentBit = 0, BitsAvailable = 0;
    uint8_t Buffer[2 + 255 + 4] = {};
    uint16_t Prefix[kTableSize] = {};
    uint16_t Suffix[kTableSize] = {};
    uint16_t Stack[kTableSize + 1] = {};
    int StackSize = 0;
};

void TGIFDecoder::Clear()
{
    FFrames.clear();
    FVersion = TGIFVersion::gvGIF87a;
    FScreenWidth = FScreenHeight = FImageWidth = FImageHeight = 0;
    FColorBits = 0;
    FGlobalPalette = {};
    FLoopCount = 1;
    FHasTransparency = false;
    FKeepOnProcessing = true;
    FDecodedPixels = 0;
}

void TGIFDecoder::DoProgress(const TStream& stream)
{
    if (!OnProgress)
        return;
    int64_t pos = int64_t(stream.Pos), size = int64_t(stream.Size);
    int percent = size > 0 ? int(pos * 100 / size) : 0;
    OnProgress(*this, pos, size, percent, FKeepOnProcessing);
    if (!FKeepOnProcessing)
        throw EGIFLoadAborted{};
}

bool TGIFDecoder::Decode(std::span<const uint8_t> data)
{
    FErrorCode = gifErrBadData;
    Clear();
    if (data.empty()) {
        FErrorCode = gifErrNoData;
        return false;
    }
    TStream stream{data.data(), data.size()};
    try {
        uint8_t header[6];
        stream.ReadExact(header, 6);
        if (std::memcmp(header, "GIF", 3) != 0)
            return false;
        FVersion = header[4] == '9' ? TGIFVersion::gvGIF89a : TGIFVersion::gvGIF87a;

        uint8_t screen[7];
        stream.ReadExact(screen, 7);
        FScreenWidth = Word(screen);
        FScreenHeight = Word(screen + 2);
        if (uint64_t(FScreenWidth) * uint64_t(FScreenHeight) > MaxCanvasPixels)
            return false;
        if (screen[4] & 0x80) {
            FColorBits = (screen[4] & 7) + 1;
            stream.ReadExact(FGlobalPalette.data(), size_t(3) << FColorBits);
        }

        TGIFGraphicControl gce{};
        std::string comment;
        while (!stream.AtEnd() && FKeepOnProcessing) {
            DoProgress(stream);
            uint8_t intro[2] = {0, 0};
            size_t got = stream.Read(intro, 2);
            if (intro[0] == 0x21) {
                if (got == 2)
                    ReadExtension(stream, intro[1], gce, comment);
            } else if (intro[0] == 0x2C) {
                stream.Pos -= got;
                if (FrameCount() >= kMaxFrames)
                    break;
                FFrames.push_back(std::make_unique<TGIFFrame>());
                TGIFFrame& frame = *FFrames.back();
                bool ok;
                try {
                    ok = DecodeFrame(frame, stream, gce);
                } catch (const EGIFReadError&) {
                    FFrames.pop_back();
                    break;
                } catch (const EGIFFrameAbort&) {
                    FFrames.pop_back();
                    break;
                } catch (const std::bad_alloc&) {
                    FFrames.pop_back();
                    break;
                }
                if (!ok) {
                    stream.Pos = stream.Size;
                    DoProgress(stream);
                    FFrames.clear();
                    FErrorCode = gifErrBadData;
                    return false;
                }
                FColorBits = std::max(FColorBits, frame.FColorBits);
                if (frame.FTransparent)
                    FHasTransparency = true;
                frame.FComment = comment;
                if (FirstImageOnly) {
                    stream.Pos = stream.Size;
                    break;
                }
                comment.clear();
                gce = {};
            } else if (intro[0] == 0x3B) {
                break;
            }
            // Any other byte is ignored.
        }
        DoProgress(stream);
    } catch (const EGIFReadError&) {
        FFrames.clear();
        FErrorCode = gifErrBadData;
        return false;
    } catch (const EGIFLoadAborted&) {
        FFrames.clear();
        FErrorCode = gifErrAborted;
        return false;
    }
    if (FFrames.empty()) {
        FErrorCode = gifErrBadData;
        return false;
    }
    FImageWidth = FScreenWidth;
    FImageHeight = FScreenHeight;
    for (const auto& f : FFrames) {
        FImageWidth = std::max<int>(FImageWidth, int(f->FLeft) + f->FWidth);
        FImageHeight = std::max<int>(FImageHeight, int(f->FTop) + f->FHeight);
    }
    FErrorCode = gifErrNone;
    return true;
}

void TGIFDecoder::ReadExtension(TStream& stream, uint8_t label, TGIFGraphicControl& gce, std::string& comment)
{
    switch (label) {
    case 0x01: { // plain text: header block, then its text sub-blocks
        int size = stream.ReadByte();
        if (size > 0)
            stream.Skip(size_t(size));
        stream.SkipSubBlocks(stream.ReadByte());
        break;
    }
    case 0xF9: // graphic control: fixed six bytes; a short one keeps zeros
        gce = {};
        stream.Read(gce.data(), gce.size());
        break;
    case 0xFE: { // comment: sub-blocks concatenated
        comment.clear();
        int size = stream.ReadByte();
        while (size > 0) {
            char block[255];
            size_t got = stream.Read(block, size_t(size));
            comment.append(block, got);
            size = stream.ReadByte();
        }
        break;
    }
    case 0xFF: { // application: only NETSCAPE2.0's loop count is taken
        uint8_t ident[255] = {};
        int identSize = std::max(stream.ReadByte(), 0);
        stream.Read(ident, size_t(identSize));
        int size = stream.ReadByte();
        if (identSize >= 11 && std::memcmp(ident, "NETSCAPE2.0", 11) == 0 && size > 0) {
            uint8_t sub[255] = {};
            size_t got = stream.Read(sub, size_t(size));
            if (got >= 3)
                FLoopCount = Word(sub + 1);
            size = stream.ReadByte();
        }
        stream.SkipSubBlocks(size);
        break;
    }
    default: // unknown label: its bytes are scanned as blocks
        break;
    }
}

bool TGIFDecoder::DecodeFrame(TGIFFrame& frame, TStream& stream, const TGIFGraphicControl& gce)
{
    FErrorCode = gifErrBadData;
    uint8_t desc[10];
    stream.ReadExact(desc, 10);
    if (desc[0] != 0x2C)
        return false;
    frame.FLeft = Word(desc + 1);
    frame.FTop = Word(desc + 3);
    frame.FWidth = Word(desc + 5);
    frame.FHeight = Word(desc + 7);
    if (frame.FWidth == 0 || frame.FHeight == 0)
        return false;
    if (frame.FWidth > kMaxFrameSide || frame.FHeight > kMaxFrameSide)
        throw EGIFFrameAbort{};

    // Refuse, before allocating, a frame that would push the composed image or
    // the decoded total past the limits.
    uint64_t canvasW = std::max<uint64_t>(uint64_t(FScreenWidth), uint64_t(frame.FLeft) + uint64_t(frame.FWidth));
    uint64_t canvasH = std::max<uint64_t>(uint64_t(FScreenHeight), uint64_t(frame.FTop) + uint64_t(frame.FHeight));
    for (const auto& f : FFrames) {
        if (f.get() == &frame)
            continue;
        canvasW = std::max<uint64_t>(canvasW, uint64_t(f->FLeft) + uint64_t(f->FWidth));
        canvasH = std::max<uint64_t>(canvasH, uint64_t(f->FTop) + uint64_t(f->FHeight));
    }
    uint64_t area = uint64_t(frame.FWidth) * uint64_t(frame.FHeight);
    if (canvasW * canvasH > MaxCanvasPixels || FDecodedPixels + area > MaxDecodedPixels)
        throw EGIFFrameAbort{};

    uint8_t packed = desc[9];
    if (packed & 0x80) {
        frame.FLocalPalette = true;
        frame.FColorBits = (packed & 7) + 1;
        frame.FPalette = {};
        stream.Read(frame.FPalette.data(), size_t(3) << frame.FColorBits); // short: black entries
        frame.FPaletteCount = 1 << frame.FColorBits;
    } else {
        frame.FLocalPalette = false;
        frame.FColorBits = 0;
        frame.FPalette = FGlobalPalette;
        frame.FPaletteCount = 1 << FColorBits;
    }
    frame.FInterlaced = (packed & 0x40) != 0;

    int disposal = (gce[1] >> 2) & 7;
    frame.FDisposal = uint8_t(disposal == 0 || disposal == 1 || disposal == 3 ? disposal : 2);
    frame.FDelay = uint32_t(Word(gce.data() + 2)) * 10;
    frame.FTransparent = (gce[1] & 1) != 0;
    frame.FTransparentIndex = gce[4];
    frame.FTransparentColor = frame.FPalette[frame.FTransparentIndex];

    FDecodedPixels += area;
    DecodeLZW(frame, stream);
    return true;
}

void TGIFDecoder::DecodeLZW(TGIFFrame& frame, TStream& stream)
{
    const int width = frame.FWidth, height = frame.FHeight;
    const size_t area = size_t(width) * size_t(height);
    int minCodeSize = stream.ReadByte();
    if (minCodeSize > 11)
        throw EGIFFrameAbort{};

    frame.FPixels.assign(area, 0);
    if (frame.FTransparent)
        frame.FMask.assign(area, 0);
    uint8_t* pixels = frame.FPixels.data();
    uint8_t* mask = frame.FTransparent ? frame.FMask.data() : nullptr;
    if (minCodeSize < 0) { // the input ends before the image data: every pixel missing
        if (mask)
            std::fill(frame.FMask.begin(), frame.FMask.end(), 1);
        return;
    }

    const int progressEvery = (OnProgress && area > 100000) ? (width <= 320 ? 64 : 32) : 0;
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    const int transparentIndex = frame.FTransparent ? frame.FTransparentIndex : -1;

    auto lzw = std::make_unique<TLZW>(stream, minCodeSize);
    int row = 0, col = 0, pass = 0;
    bool complete = false;
    // Moves to the next row; in interlaced order a pass whose first row lies
    // past the image is skipped, so short images keep all their rows.
    auto nextRow = [&] {
        col = 0;
        if (!frame.FInterlaced) {
            complete = ++row >= height;
            return;
        }
        row += kPassStep[pass];
        while (row >= height) {
            if (++pass == 4) {
                complete = true;
                return;
            }
            row = kPassStart[pass];
        }
    };

    int pixel = lzw->ReadPixel();
    while (pixel >= 0) {
        size_t at = size_t(row) * size_t(width) + size_t(col);
        pixels[at] = uint8_t(pixel);
        if (pixel == transparentIndex)
            mask[at] = 1;
        if (++col == width) {
            if (progressEvery && row % progressEvery == 0)
                DoProgress(stream);
            nextRow();
            if (complete)
                break;
        }
        pixel = lzw->ReadPixel();
    }
    if (complete) {
        while (lzw->ReadPixel() >= 0) {
        }
    } else if (mask) {
        // Pixels that never came show as transparent.
        while (!complete) {
            mask[size_t(row) * size_t(width) + size_t(col)] = 1;
            if (++col == width)
                nextRow();
        }
    }
    lzw->FinishData();
}
