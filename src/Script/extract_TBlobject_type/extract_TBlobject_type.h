#pragma once

#include "Foundation/Blobject.h"

#include "quillet/type_cast.h"

namespace Tavik
{
    // A blob to a new byte string of exactly its bytes, and a byte string back into a blob,
    // whose old content it replaces.
    class extract_TBlobject_type
        : public quillet::type_cast_result<TBlobject>
    {
    public:
        PyObject * wrap( const TBlobject & _value ) override;
        bool apply( PyObject * _object, TBlobject & _value ) override;
    };
}
