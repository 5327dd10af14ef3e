#pragma once

#include "Foundation/Factory/Factorable.h"
#include "Foundation/tessel/const_string_holder.h"

#include "quillet/python.h"

namespace Tavik
{
    // A const string holder that lends the characters of a script text (bytes, or the UTF-8 of a
    // str) instead of copying them, and keeps the script object alive for that. Its hash is the
    // engine's own, so it merges with engine const strings of the same text.
    class ConstStringHolderPythonString
        : public tessel::const_string_holder
        , public Factorable
    {
    public:
        ConstStringHolderPythonString() noexcept;
        ~ConstStringHolderPythonString() override;

    public:
        // Takes a reference to _object, a str or bytes; false for anything else (nothing kept).
        bool setPythonString( PyObject * _object );

        // Copies the text of every holder that still lends a script object's characters, and
        // lets the objects go: the interpreter is about to stop, const strings live on.
        static void detachAll();

    protected:
        void releaseString() override;
        void destroyString() override;

    protected:
        void detach_();
        void link_();
        void unlink_();

    protected:
        PyObject * m_object;
        char * m_copy;

        ConstStringHolderPythonString * m_prevLending;
        ConstStringHolderPythonString * m_nextLending;
    };
}
