#pragma once

#include "Script/ScriptKeeper/ScriptKeeper.h"

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string_holder.h"

#include "quillet/python.h"

namespace Tavik
{
    // A const string holder that lends the characters of a script text (bytes, or the UTF-8 of a
    // str) instead of copying them, and keeps the script object alive for that. Its hash is the
    // engine's own, so it merges with engine const strings of the same text. When the
    // interpreter stops, it takes a copy of the text and lets the script object go.
    class ConstStringHolderPythonString
        : public tessel::const_string_holder
        , public Factorable
        , public ScriptKeeper
    {
    public:
        ConstStringHolderPythonString() noexcept;
        ~ConstStringHolderPythonString() override;

    public:
        // Takes a reference to _object, a str or bytes; false for anything else (nothing kept).
        bool setPythonString( PyObject * _object );

    protected:
        void releaseString() override;
        void destroyString() override;

        void releaseScript() override;

    protected:
        PyObject * m_object;
        char * m_copy;
    };
}
