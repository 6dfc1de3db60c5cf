#include "record/image_record.h"

#include <unistd.h>

#include "output/path_parts.h"
#include "text/convert.h"
#include "win/file.h"

CIImage::CIImage() : m_progress(std::make_shared<std::atomic<std::int32_t>>(0)) {}

CIImage::CIImage(const std::wstring& path) : CIImage()
{
    m_sourcePath = path;
    m_displayName = GetFileTitle(path) + L"." + GetFileExt(path);
    OpenSource();
}

CIImage::CIImage(const CIImage& other) : CIImage()
{
    CopyFrom(other);
    OpenSource();
}

CIImage& CIImage::operator=(const CIImage& other)
{
    if (this == &other)
        return *this;
    CopyFrom(other);
    CloseSource();
    OpenSource();
    return *this;
}

CIImage::~CIImage()
{
    m_progress->store(-1);
    CloseSource();
}

void CIImage::CopyFrom(const CIImage& other)
{
    m_sourcePath = other.m_sourcePath;
    m_displayName = other.m_displayName;
    m_sizeText = other.m_sizeText;
    m_width = other.m_width;
    m_height = other.m_height;
    m_dimensionText = other.m_dimensionText;
    m_errorText.clear();
    m_progress->store(other.m_progress->load());
    m_state.store(other.m_state.load());
    m_stopped = other.m_stopped;
}

void CIImage::OpenSource()
{
    // A file that cannot be opened still makes a valid record; so does a
    // pipe or a device, which is not opened (that could block this thread).
    m_file = win::OpenRegularFile(UnicodeToUtf8(m_sourcePath));
}

void CIImage::CloseSource()
{
    if (m_file != IMG_NO_FILE) {
        close(m_file);
        m_file = IMG_NO_FILE;
    }
}
