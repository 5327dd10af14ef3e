/*
 * Declares the plain-file reference, which overrides no compile or release step and holds only the
 * path set by _loader.
 */
#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

namespace Tavik
{
    // Names one plain file of its pak; scripts read the path.
    class ResourceFile
        : public ResourceReference
    {
    public:
        ResourceFile();
        ~ResourceFile() override;

    public:
        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        // Checks only that the file exists; the file is never opened.
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        tessel::const_string m_filePath;
    };
}
