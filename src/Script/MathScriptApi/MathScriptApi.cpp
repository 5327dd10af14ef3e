/*
 * Binds the engine's small value types to the script layer through quillet and converts plain
 * script values into them. registerMathScriptApi declares each class with its constructor and its
 * fields or accessors, and most of them with a converter and a repr. The converters fill a value
 * in place from a tuple or list of numbers; the vector converters also accept an instance of the
 * other vector class. The helpers in the anonymous namespace build repr text, check sequence
 * shapes and read wrapped values, and polygonPoints turns a polygon's outer ring back into a
 * script list.
 */
#include "Script/MathScriptApi/MathScriptApi.h"

#include "Foundation/ColourValue.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/box2f.h"
#include "Foundation/Math/quatf.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/Math/vec4f.h"
#include "Foundation/Rect.h"
#include "Foundation/Resolution.h"
#include "Foundation/Viewport.h"

#include "quillet/class_definition.h"
#include "quillet/extract_stl_vector_type.h"

#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>

namespace Tavik
{
    namespace
    {
        // The text of a float as an output stream writes a double by default (printf's %g).
        void appendFloat( std::string & _text, float _value )
        {
            char buffer[32];
            // %g keeps six significant digits and drops trailing zeros: 0.5 writes "0.5" and
            // 1234567 writes "1.23457e+06".
            std::snprintf( buffer, sizeof( buffer ), "%g", (double)_value );

            _text += buffer;
        }

        void appendUnsigned( std::string & _text, std::uint32_t _value )
        {
            char buffer[16];
            // 16 bytes hold any 32-bit unsigned value: at most 10 digits plus the terminator.
            std::snprintf( buffer, sizeof( buffer ), "%u", _value );

            _text += buffer;
        }

        PyObject * makeText( const std::string & _text )
        {
            // The length comes from the std::string, not from a search for the terminator.
            return quillet::string_from_char_size( _text.c_str(), _text.size() );
        }

        // The items of a tuple or list of exactly _min.._max items, else null.
        PyObject ** sequenceItems( PyObject * _obj, Py_ssize_t _min, Py_ssize_t _max, Py_ssize_t & _size )
        {
            // The fast-sequence macros below read tuple and list internals directly, so any other
            // kind of sequence is refused before they are used.
            if( PyTuple_Check( _obj ) == 0 && PyList_Check( _obj ) == 0 )
            {
                return nullptr;
            }

            // _size is set only once the type check passes; when that check fails, the caller's
            // size stays unset.
            _size = PySequence_Fast_GET_SIZE( _obj );

            if( _size < _min || _size > _max )
            {
                return nullptr;
            }

            // Borrowed: the pointers belong to _obj and are valid only while it lives and keeps
            // its size.
            return PySequence_Fast_ITEMS( _obj );
        }

        bool isExactly( PyObject * _obj, std::uint32_t _typeId )
        {
            // An exact type comparison, so subclasses do not match, and a class that was never
            // registered has no scope and never matches.
            const quillet::class_type_scope_ptr & scope = quillet::get_class_type_scope_slot( _typeId );

            return scope != nullptr && Py_TYPE( _obj ) == scope->get_typeobject();
        }

        template<class T>
        const T & valueOf( PyObject * _obj )
        {
            // Reads the C++ value stored inside the script instance; callers use it only after
            // isExactly has confirmed the type.
            return *static_cast<const T *>(quillet::detail::get_class_impl( _obj ));
        }

        // Index access of the vectors: an unsigned index, so -1 is out of range too.
        float vec2fItem( mt::vec2f * _v, std::uint32_t _index )
        {
            if( _index >= 2 )
            {
                quillet::throw_exception( "vec2 index == 2" );
            }

            return _index == 0 ? _v->x : _v->y;
        }

        float vec3fItem( mt::vec3f * _v, std::uint32_t _index )
        {
            if( _index >= 3 )
            {
                quillet::throw_exception( "vec3 index == 3" );
            }

            // Copied into an array so the index can select a component without relying on the
            // struct's memory layout.
            const float components[3] = {_v->x, _v->y, _v->z};

            return components[_index];
        }

        float vec4fItem( mt::vec4f * _v, std::uint32_t _index )
        {
            if( _index >= 4 )
            {
                quillet::throw_exception( "vec4 index == 4" );
            }

            const float components[4] = {_v->x, _v->y, _v->z, _v->w};

            return components[_index];
        }

        // "<name: a, b, ...>"; a Viewport writes ", " after its last number too.
        PyObject * floatsRepr( const char * _name, std::initializer_list<float> _values, bool _trailingSeparator )
        {
            std::string text = "<";
            text += _name;
            text += ": ";

            std::size_t index = 0;

            for( float value : _values )
            {
                appendFloat( text, value );

                // The separator follows every value but the last, or every value when
                // _trailingSeparator is set: {1, 2.5} gives "<vec2f: 1, 2.5>", and a viewport from
                // (0, 0) to (1, 1) gives "<Viewport: 0, 0, 1, 1, >".
                if( ++index != _values.size() || _trailingSeparator == true )
                {
                    text += ", ";
                }
            }

            text += ">";

            return makeText( text );
        }

        PyObject * vec2fRepr( PyObject *, mt::vec2f * _v )
        {
            return floatsRepr( "vec2f", {_v->x, _v->y}, false );
        }

        PyObject * vec3fRepr( PyObject *, mt::vec3f * _v )
        {
            return floatsRepr( "vec3f", {_v->x, _v->y, _v->z}, false );
        }

        PyObject * vec4fRepr( PyObject *, mt::vec4f * _v )
        {
            return floatsRepr( "vec4f", {_v->x, _v->y, _v->z, _v->w}, false );
        }

        PyObject * viewportRepr( PyObject *, Viewport * _v )
        {
            return floatsRepr( "Viewport", {_v->begin.x, _v->begin.y, _v->end.x, _v->end.y}, true );
        }

        PyObject * colorRepr( PyObject *, ColourValue * _c )
        {
            // Written in a, r, g, b order, the constructor's order, not the r, g, b, a order that
            // colorConvert reads.
            return floatsRepr( "color", {_c->getA(), _c->getR(), _c->getG(), _c->getB()}, false );
        }

        PyObject * resolutionRepr( PyObject *, Resolution * _r )
        {
            std::string text = "<Resolution: ";
            appendUnsigned( text, _r->getWidth() );
            text += ", ";
            appendUnsigned( text, _r->getHeight() );
            text += ">";

            return makeText( text );
        }

        bool vec2fConvert( PyObject * _obj, void * _place, void * )
        {
            mt::vec2f * v = static_cast<mt::vec2f *>(_place);

            // A vec3f instance given where a vec2f is wanted keeps x and y and loses its z.
            if( isExactly( _obj, quillet::class_info<mt::vec3f>() ) == true )
            {
                const mt::vec3f & other = valueOf<mt::vec3f>( _obj );
                v->x = other.x;
                v->y = other.y;

                return true;
            }

            Py_ssize_t size;
            // Otherwise exactly two numbers, as (x, y).
            PyObject ** items = sequenceItems( _obj, 2, 2, size );

            if( items == nullptr )
            {
                return false;
            }

            v->x = quillet::extract<float>( items[0] );
            v->y = quillet::extract<float>( items[1] );

            return true;
        }

        bool vec3fConvert( PyObject * _obj, void * _place, void * )
        {
            mt::vec3f * v = static_cast<mt::vec3f *>(_place);

            // A vec2f instance becomes a vec3f with z = 0.
            if( isExactly( _obj, quillet::class_info<mt::vec2f>() ) == true )
            {
                const mt::vec2f & other = valueOf<mt::vec2f>( _obj );
                v->x = other.x;
                v->y = other.y;
                v->z = 0.f;

                return true;
            }

            Py_ssize_t size;
            // Two or three numbers: (1, 2) becomes (1, 2, 0), and (1, 2, 3) is taken whole.
            PyObject ** items = sequenceItems( _obj, 2, 3, size );

            if( items == nullptr )
            {
                return false;
            }

            v->x = quillet::extract<float>( items[0] );
            v->y = quillet::extract<float>( items[1] );
            v->z = size == 3 ? quillet::extract<float>( items[2] ) : 0.f;

            return true;
        }

        bool vec4fConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            // Exactly four numbers; unlike the other vectors, no other class is accepted.
            PyObject ** items = sequenceItems( _obj, 4, 4, size );

            if( items == nullptr )
            {
                return false;
            }

            mt::vec4f * v = static_cast<mt::vec4f *>(_place);
            v->x = quillet::extract<float>( items[0] );
            v->y = quillet::extract<float>( items[1] );
            v->z = quillet::extract<float>( items[2] );
            v->w = quillet::extract<float>( items[3] );

            return true;
        }

        bool box2fConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            PyObject ** items = sequenceItems( _obj, 4, 4, size );

            if( items == nullptr )
            {
                return false;
            }

            mt::box2f * box = static_cast<mt::box2f *>(_place);
            // Four flat numbers (min x, min y, max x, max y), not the two vec2f that the script
            // constructor takes.
            box->minimum.x = quillet::extract<float>( items[0] );
            box->minimum.y = quillet::extract<float>( items[1] );
            box->maximum.x = quillet::extract<float>( items[2] );
            box->maximum.y = quillet::extract<float>( items[3] );

            return true;
        }

        bool rectConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            PyObject ** items = sequenceItems( _obj, 4, 4, size );

            if( items == nullptr )
            {
                return false;
            }

            Rect * rect = static_cast<Rect *>(_place);
            // Each side is read as an unsigned 32-bit number, in left, top, right, bottom order.
            rect->left = quillet::extract<std::uint32_t>( items[0] );
            rect->top = quillet::extract<std::uint32_t>( items[1] );
            rect->right = quillet::extract<std::uint32_t>( items[2] );
            rect->bottom = quillet::extract<std::uint32_t>( items[3] );

            return true;
        }

        bool polygonConvert( PyObject * _obj, void * _place, void * )
        {
            // Only a list is accepted; a tuple of points is refused.
            if( PyList_Check( _obj ) == 0 )
            {
                return false;
            }

            Polygon * polygon = static_cast<Polygon *>(_place);

            // Taken as it stands: no closing point added, no order changed.
            for( Py_ssize_t index = 0; index != PyList_GET_SIZE( _obj ); ++index )
            {
                // Each item is read as a vec2f and appended to the outer ring.
                polygon->outer().push_back( quillet::extract<mt::vec2f>( PyList_GET_ITEM( _obj, index ) ) );
            }

            return true;
        }

        bool viewportConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            PyObject ** items = sequenceItems( _obj, 2, 2, size );

            if( items == nullptr )
            {
                return false;
            }

            Viewport * viewport = static_cast<Viewport *>(_place);
            // A pair of points, begin then end.
            viewport->begin = quillet::extract<mt::vec2f>( items[0] );
            viewport->end = quillet::extract<mt::vec2f>( items[1] );

            return true;
        }

        // The plain form of a colour is (r, g, b, a); its constructor takes (a, r, g, b).
        bool colorConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            PyObject ** items = sequenceItems( _obj, 4, 4, size );

            if( items == nullptr )
            {
                return false;
            }

            float r = quillet::extract<float>( items[0] );
            float g = quillet::extract<float>( items[1] );
            float b = quillet::extract<float>( items[2] );
            float a = quillet::extract<float>( items[3] );

            *static_cast<ColourValue *>(_place) = ColourValue( a, r, g, b );

            return true;
        }

        bool resolutionConvert( PyObject * _obj, void * _place, void * )
        {
            Py_ssize_t size;
            PyObject ** items = sequenceItems( _obj, 2, 2, size );

            if( items == nullptr )
            {
                return false;
            }

            // (width, height), each read as an unsigned 32-bit number.
            std::uint32_t width = quillet::extract<std::uint32_t>( items[0] );
            std::uint32_t height = quillet::extract<std::uint32_t>( items[1] );

            *static_cast<Resolution *>(_place) = Resolution( width, height );

            return true;
        }

        std::uint32_t rectGetWidth( Rect * _rect )
        {
            // Right minus left in unsigned arithmetic.
            return _rect->right - _rect->left;
        }

        std::uint32_t rectGetHeight( Rect * _rect )
        {
            return _rect->bottom - _rect->top;
        }

        PyObject * polygonGetPoints( Polygon * _polygon )
        {
            // Proxy functions receive the wrapped instance as a pointer, so this free helper can
            // serve as the script method getPoints.
            return polygonPoints( *_polygon );
        }

        // Calling the class Polygon makes an empty polygon, whatever it is given.
        class PolygonConstructor
            : public quillet::constructor_adapter_interface
        {
        public:
            PolygonConstructor()
                : quillet::constructor_adapter_interface( 0 )
            {
            }

        public:
            void * construct( PyObject * _obj, PyObject * ) override
            {
                // The instance's own storage, into which the polygon is built with placement new.
                void * place = quillet::detail::get_class_impl( _obj );

                if( place == nullptr )
                {
                    return nullptr;
                }

                return new (place) Polygon();
            }
        };
    }

    PyObject * polygonPoints( const Polygon & _polygon )
    {
        // A new empty list that grows by one point at a time, in ring order.
        PyObject * list = PyList_New( 0 );

        if( list == nullptr )
        {
            return nullptr;
        }

        for( const mt::vec2f & point : _polygon.outer() )
        {
            // A new script vec2f for each point; PyList_Append takes its own reference, so the
            // local one is dropped after the append.
            PyObject * item = quillet::ptr( point );

            if( item == nullptr || PyList_Append( list, item ) != 0 )
            {
                // On either failure, both the item (which may be null, hence XDECREF) and the
                // partly filled list are released, and null is returned with the script error left
                // set.
                Py_XDECREF( item );
                Py_DECREF( list );

                return nullptr;
            }

            Py_DECREF( item );
        }

        return list;
    }

    void registerMathScriptApi( ServiceProviderInterface * _serviceProvider )
    {
        (void)_serviceProvider;

        // Lets a TVectorPolygon argument be extracted from a script sequence of Polygon values.
        quillet::type_cast_ptr polygons( new quillet::extract_stl_vector_type<Polygon, TVectorPolygon>() );
        quillet::register_type_cast( quillet::class_info<TVectorPolygon>(), polygons.get() );

        // Each struct_scope chain declares one class: its constructor arguments, converter, index
        // access, repr, then fields by member pointer.
        quillet::struct_scope<mt::vec2f>( "vec2f", true )
            .define_constructor( quillet::init<float, float>() )
            .define_convert( &vec2fConvert, nullptr )
            .define_sequence( &vec2fItem )
            .define_repr( &vec2fRepr )
            .define_member( "x", &mt::vec2f::x )
            .define_member( "y", &mt::vec2f::y );

        quillet::struct_scope<mt::vec3f>( "vec3f", true )
            .define_constructor( quillet::init<float, float, float>() )
            .define_convert( &vec3fConvert, nullptr )
            .define_sequence( &vec3fItem )
            .define_repr( &vec3fRepr )
            .define_member( "x", &mt::vec3f::x )
            .define_member( "y", &mt::vec3f::y )
            .define_member( "z", &mt::vec3f::z );

        quillet::struct_scope<mt::vec4f>( "vec4f", true )
            .define_constructor( quillet::init<float, float, float, float>() )
            .define_convert( &vec4fConvert, nullptr )
            .define_sequence( &vec4fItem )
            .define_repr( &vec4fRepr )
            .define_member( "x", &mt::vec4f::x )
            .define_member( "y", &mt::vec4f::y )
            .define_member( "z", &mt::vec4f::z )
            .define_member( "w", &mt::vec4f::w );

        quillet::struct_scope<mt::box2f>( "box2f", true )
            .define_constructor( quillet::init<mt::vec2f, mt::vec2f>() )
            .define_convert( &box2fConvert, nullptr )
            .define_member( "minimum", &mt::box2f::minimum )
            .define_member( "maximum", &mt::box2f::maximum );

        quillet::struct_scope<Rect>( "Rect", true )
            .define_constructor( quillet::init<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>() )
            .define_convert( &rectConvert, nullptr )
            .define_member( "left", &Rect::left )
            .define_member( "top", &Rect::top )
            .define_member( "right", &Rect::right )
            .define_member( "bottom", &Rect::bottom )
            .define_method_proxy_function( "getWidth", &rectGetWidth )
            .define_method_proxy_function( "getHeight", &rectGetHeight );

        // quatf gets fields only, with no converter, repr or index access, so scripts build it
        // with the four-number constructor.
        quillet::struct_scope<mt::quatf>( "quatf", true )
            .define_constructor( quillet::init<float, float, float, float>() )
            .define_member( "w", &mt::quatf::w )
            .define_member( "x", &mt::quatf::x )
            .define_member( "y", &mt::quatf::y )
            .define_member( "z", &mt::quatf::z );

        quillet::struct_scope<Polygon>( "Polygon", true )
            .define_convert( &polygonConvert, nullptr )
            .define_method_proxy_function( "getPoints", &polygonGetPoints );

        // The Polygon chain declares no constructor; this looks up Polygon's scope slot, after the
        // scope is declared, and sets PolygonConstructor on it.
        quillet::set_scope_constructor( quillet::get_class_type_scope_slot( quillet::class_info<Polygon>() ), new PolygonConstructor() );

        quillet::struct_scope<Viewport>( "Viewport", true )
            .define_constructor( quillet::init<mt::vec2f, mt::vec2f>() )
            .define_convert( &viewportConvert, nullptr )
            .define_repr( &viewportRepr )
            .define_member( "begin", &Viewport::begin )
            .define_member( "end", &Viewport::end )
            .define_method( "getWidth", &Viewport::getWidth )
            .define_method( "getHeight", &Viewport::getHeight );

        // Constructor arguments go straight to ColourValue, so scripts call Color(a, r, g, b)
        // while the tuple form is (r, g, b, a). Each property pairs a getter with its setter, so
        // c.r = 0.5 calls setR.
        quillet::struct_scope<ColourValue>( "Color", true )
            .define_constructor( quillet::init<float, float, float, float>() )
            .define_convert( &colorConvert, nullptr )
            .define_repr( &colorRepr )
            .define_method( "getA", &ColourValue::getA )
            .define_method( "getR", &ColourValue::getR )
            .define_method( "getG", &ColourValue::getG )
            .define_method( "getB", &ColourValue::getB )
            .define_property( "a", &ColourValue::getA, &ColourValue::setA )
            .define_property( "r", &ColourValue::getR, &ColourValue::setR )
            .define_property( "g", &ColourValue::getG, &ColourValue::setG )
            .define_property( "b", &ColourValue::getB, &ColourValue::setB );

        quillet::struct_scope<Resolution>( "Resolution", true )
            .define_constructor( quillet::init<std::uint32_t, std::uint32_t>() )
            .define_convert( &resolutionConvert, nullptr )
            .define_repr( &resolutionRepr )
            .define_method( "setWidth", &Resolution::setWidth )
            .define_method( "setHeight", &Resolution::setHeight )
            .define_method( "getWidth", &Resolution::getWidth )
            .define_method( "getHeight", &Resolution::getHeight )
            .define_method( "getAspectRatio", &Resolution::getAspectRatio );
    }
}
