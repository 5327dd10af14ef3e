/*
 * Declares a resource that holds a 3D model read through a codec dataflow, together with the image
 * it is drawn with; loading fills the path and names, and compiling fills the model and the image.
 */
#pragma once

#include "Resources/ResourceImage/ResourceImage.h"

#include "Interface/Data/DataInterface.h"

namespace Tavik
{
    // A 3D model pack read by a dataflow, and the image resource it is drawn with, held with one
    // reference while compiled.
    class ResourceModel3D
        : public ResourceReference
    {
    public:
        ResourceModel3D();
        ~ResourceModel3D() override;

    public:
        void setCodecType( const tessel::const_string & _codecType );
        const tessel::const_string & getCodecType() const noexcept
        {
            return m_codecType;
        }

        const tessel::const_string & getFilePath() const noexcept
        {
            return m_filePath;
        }

        const tessel::const_string & getImageResourceName() const noexcept
        {
            return m_imageResourceName;
        }

    public:
        // Null unless compiled.
        const DataInterfacePtr & getModel() const noexcept
        {
            return m_model;
        }

        // Null unless compiled. The caller borrows the reference this resource holds, which is
        // given back at _release.
        ResourceImage * getImageResource() const noexcept
        {
            return m_imageResource;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _isValid() override;
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _convert() override;

    protected:
        bool _compile() override;
        void _release() override;

    protected:
        tessel::const_string m_filePath;
        tessel::const_string m_codecType;
        // Empty when the file needs no conversion; otherwise it is the converter name handed to
        // the converter service in _convert.
        tessel::const_string m_converterType;

        DataInterfacePtr m_model;

        tessel::const_string m_imageResourceName;
        ResourceImage * m_imageResource;
    };
}
