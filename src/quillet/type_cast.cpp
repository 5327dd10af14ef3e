/*
 * Keeps at most one type cast per class id in a fixed table, and formats extract failures.
 * Registration rejects id 0 and ids past the table, and unregistration ignores them.
 * error_invalid_extract raises a printed script error, while the two throw functions raise quillet
 * exceptions.
 */
#include "quillet/type_cast.h"

#include "quillet/pooled.h"
#include "quillet/slot_table.h"

#include <new>

namespace quillet
{
    namespace
    {
        // Released in reverse order at process exit; quillet::finalize empties it earlier.
        typedef slot_table<type_cast_ptr, class_info_count> type_cast_registry;

        type_cast_registry & registry()
        {
            // Built on first use and destroyed at process exit, which empties the slots from the
            // last one down.
            static type_cast_registry s_registry;

            return s_registry;
        }
    }

    type_cast::~type_cast() = default;

    void * type_cast::operator new( std::size_t _size )
    {
        return pooled_allocate( _size );
    }

    void type_cast::operator delete( void * _ptr, std::size_t )
    {
        pooled_release( _ptr );
    }

    void register_type_cast( std::uint32_t _id, type_cast * _cast )
    {
        if( _id == 0 || _id >= class_info_count )
        {
            throw_exception( "invalid register type cast %u", _id );
        }

        // A cast registered again under the same id replaces the earlier one in its slot.
        registry().slots[_id] = _cast;
    }

    void unregister_type_cast( std::uint32_t _id )
    {
        if( _id == 0 || _id >= class_info_count )
        {
            return;
        }

        registry().slots[_id] = nullptr;
    }

    type_cast * find_type_cast( std::uint32_t _id )
    {
        // Id 0 passes this check and yields slot 0, which registration never fills.
        if( _id >= class_info_count )
        {
            return nullptr;
        }

        return registry().slots[_id].get();
    }

    void finalize_type_casts()
    {
        registry().clear();
    }

    void error_invalid_extract( PyObject * _object, std::uint32_t _id )
    {
        // A pending error is printed first, so the new message does not overwrite it.
        check_error();

        const char * typeName = "unknown";

        // class_info_name may throw for an id it does not know; the message then says "unknown".
        try
        {
            typeName = class_info_name( _id );
        }
        catch( const quillet_exception & )
        {
        }

        const char * repr = object_repr( _object );
        const char * reprType = object_repr_type( _object );

        // A null repr means object_repr failed, so the type's own name is used instead.
        if( repr != nullptr )
        {
            error_message( "invalid extract from %.256s type %.256s to %.256s", repr, reprType != nullptr ? reprType : "", typeName );
        }
        else
        {
            error_message( "invalid extract from unknown object type %s to %s", Py_TYPE( _object )->tp_name, typeName );
        }
    }

    void throw_extract_refused( PyObject * _object, const char * _typeName )
    {
        check_error();

        // Unlike throw_extract_invalid, this prints any pending error before building the text.
        const char * repr = object_repr( _object );

        if( repr == nullptr )
        {
            throw_exception( "extract from xxxx to %.256s", _typeName );
        }

        const char * reprType = object_repr_type( _object );

        throw_exception( "extract from %.256s type %.256s to %.256s", repr, reprType != nullptr ? reprType : "", _typeName );
    }

    void throw_extract_invalid( PyObject * _object, const char * _typeName )
    {
        const char * repr = object_repr( _object );
        const char * reprType = object_repr_type( _object );

        throw_exception( "extract invalid %s:%s not cast to %s", repr != nullptr ? repr : "", reprType != nullptr ? reprType : "", _typeName );
    }
}
