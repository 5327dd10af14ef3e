/*
 * Checks how the engine's value classes (vectors, colours, rectangles, viewports, polygons, blobs,
 * string maps) behave in Python, and how plain Python values convert into them. bind() registers a
 * MathTest module of C++ functions that return, or measure, what they receive. Each call from a
 * script therefore goes through the binding's conversion in both directions. The fixture calls
 * bind() on every SetUp, and a static flag makes it register the functions only once. Valid
 * conversions are checked with expectScript. Invalid ones are checked with expectRaises, and one
 * also through the error log.
 */
#include "Support/Script/ScriptChecks.h"

#include "Foundation/Blobject.h"
#include "Foundation/ColourValue.h"
#include "Foundation/Math/Polygon.h"
#include "Foundation/Math/vec2f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/String.h"
#include "Foundation/tessel/map.h"

#include "quillet/function_adapter.h"

#include <gtest/gtest.h>

#include <string>

using namespace DovalineTest;

namespace
{
    // A map from engine strings to wide strings; takeParams uses it to show how a Python dict
    // converts.
    typedef tessel::map<tessel::const_string, Tavik::WString> TMapParams;

    mt::vec2f takeVec2( const mt::vec2f & _v ) { return _v; }
    mt::vec3f takeVec3( const mt::vec3f & _v ) { return _v; }

    // The colour is returned as a tuple (r, g, b, a) built with Py_BuildValue, so scripts see the
    // component order that the engine stores.
    PyObject * takeColor( const Tavik::ColourValue & _c )
    {
        return Py_BuildValue( "(ffff)", _c.getR(), _c.getG(), _c.getB(), _c.getA() );
    }

    std::uint32_t takePolygon( const Tavik::Polygon & _polygon ) { return (std::uint32_t)_polygon.outer().size(); }
    // Builds an outer ring of _count points (index, 1); for example, 3 gives (0,1), (1,1), (2,1).
    // A count of 0 gives an empty polygon.
    Tavik::Polygon makePolygon( std::uint32_t _count )
    {
        Tavik::Polygon polygon;

        for( std::uint32_t index = 0; index != _count; ++index )
        {
            polygon.outer().push_back( mt::vec2f( (float)index, 1.f ) );
        }

        return polygon;
    }

    Tavik::TVectorPolygon takePolygons( const Tavik::TVectorPolygon & _polygons ) { return _polygons; }
    Tavik::TBlobject takeBlob( const Tavik::TBlobject & _blob ) { return _blob; }
    std::uint32_t blobSize( const Tavik::TBlobject & _blob ) { return (std::uint32_t)_blob.size(); }
    TMapParams takeParams( const TMapParams & _params ) { return _params; }

    // The static flag keeps the functions from being registered again when later tests run SetUp.
    void bind()
    {
        static bool bound = false;

        if( bound == true )
        {
            return;
        }

        bound = true;

        // PyImport_AddModule returns the existing MathTest module if there is one, or creates an
        // empty one, and every function is defined on it.
        PyObject * module = PyImport_AddModule( "MathTest" );
        quillet::def_function( "takeVec2", &takeVec2, module );
        quillet::def_function( "takeVec3", &takeVec3, module );
        quillet::def_function( "takeColor", &takeColor, module );
        quillet::def_function( "takePolygon", &takePolygon, module );
        quillet::def_function( "makePolygon", &makePolygon, module );
        quillet::def_function( "takePolygons", &takePolygons, module );
        quillet::def_function( "takeBlob", &takeBlob, module );
        quillet::def_function( "blobSize", &blobSize, module );
        quillet::def_function( "takeParams", &takeParams, module );
    }

    class MathScriptApiTest
        : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ScriptEnvironment::provider();
            bind();
            // lastError is streamed into the assertion, so a failing import shows the Python
            // error.
            ASSERT_TRUE( ScriptEnvironment::run( "import MathTest as M\nfrom Tavik import vec2f, vec3f, vec4f, box2f, Rect, quatf, Polygon, Viewport, Color, Resolution" ) ) << ScriptEnvironment::lastError();
        }
    };
}

TEST_F( MathScriptApiTest, ValueClassesReadWriteAndShowTheirValues )
{
    // Color's constructor takes alpha first: Color(1, 0, 0, 0.5) has a 1 and b 0.5, and Color(1,
    // 0.25, 0, 0) has r 0.25.
    const char * checks[] = {
        "vec2f(1, 2)[1] == 2.0 and vec2f(1, 2).x == 1.0",
        "vec4f(1, 2, 3, 4)[3] == 4.0 and vec3f(1, 2, 3)[2] == 3.0",
        "repr(vec2f(0.5, 1000000)) == '<vec2f: 0.5, 1e+06>'",
        "str(vec3f(1, 123456, 0.0001)) == '<vec3f: 1, 123456, 0.0001>'",
        "repr(vec4f(1.25, -2, 0.00001, 3)) == '<vec4f: 1.25, -2, 1e-05, 3>'",
        "repr(Viewport((0, 0), (1024, 768))) == '<Viewport: 0, 0, 1024, 768, >'",
        "repr(Resolution(800, 600)) == '<Resolution: 800, 600>'",
        "abs(Resolution(800, 600).getAspectRatio() - 800.0 / 600.0) < 1e-6",
        "repr(Color(1, 0, 0, 0.5)) == '<color: 1, 0, 0, 0.5>'",
        "Rect(10, 0, 5, 0).getWidth() == 4294967291 and Rect(0, 3, 0, 10).getHeight() == 7",
        "Rect(1, 2, 3, 4).left == 1 and Rect(1, 2, 3, 4).top == 2 and Rect(1, 2, 3, 4).right == 3 and Rect(1, 2, 3, 4).bottom == 4",
        "quatf(1, 2, 3, 4).w == 1.0 and quatf(1, 2, 3, 4).x == 2.0 and quatf(1, 2, 3, 4).z == 4.0",
        "Viewport((1, 2), (11, 32)).getWidth() == 10.0 and Viewport((1, 2), (11, 32)).getHeight() == 30.0",
        "Color(1, 0, 0, 0.5).a == 1.0 and Color(1, 0, 0, 0.5).b == 0.5 and Color(1, 0.25, 0, 0).getR() == 0.25",
        "Polygon().getPoints() == [] and Polygon(1, 2, 3).getPoints() == []",
        "tuple(vec2f(5, 6)) == (5.0, 6.0)",
    };

    for( const char * check : checks )
    {
        expectScript( check );
    }

    // Members are copies: changing one of a read member leaves the value whole.
    ASSERT_TRUE( ScriptEnvironment::run( "box = box2f((1, 2), (3, 4))\nlow = box.minimum\nlow.x = 9\nc = Color(1, 1, 1, 1)\nc.a = 0.25\nr = Resolution(1, 2)\nr.setWidth(5)" ) ) << ScriptEnvironment::lastError();
    // Reading box.minimum gives a separate vector, so setting low.x to 9 leaves the box's minimum
    // at 1.
    expectScript( "box.minimum.x == 1.0 and low.x == 9.0" );
    expectScript( "c.a == 0.25 and c.getA() == 0.25 and r.getWidth() == 5" );
}

TEST_F( MathScriptApiTest, IndexAndConstructionErrorsSayWhatWentWrong )
{
    // Index errors name the vector kind and its size, for both an index past the end and a
    // negative index.
    expectRaises( "vec2f(1, 2)[2]", "vec2 index == 2" );
    expectRaises( "vec2f(1, 2)[-1]", "vec2 index == 2" );
    expectRaises( "vec3f(1, 2, 3)[3]", "vec3 index == 3" );
    expectRaises( "vec4f(1, 2, 3, 4)[4]", "vec4 index == 4" );
    expectRaises( "vec2f(1, 2)[2]", "py_item invalid call 'sequence'" );

    // A constructor with the wrong number of arguments reports how many it expects and how many it
    // got.
    expectRaises( "vec2f()", "construct have 2 args, but you call 0 params" );
    expectRaises( "Rect(1, 2)", "construct have 4 args, but you call 2 params" );
    expectRaises( "vec2f('a', 1)", "extract invalid" );
}

TEST_F( MathScriptApiTest, PlainFormsConvertWhereTheEngineTakesAValue )
{
    // Lists, tuples and other vector sizes convert where a vector is taken. A short form fills z
    // with 0, and a vec3f given for a vec2f drops z. A tuple given as a colour is read r, g, b, a.
    // Polygons come from lists of points, blobs from bytes, and dict keys may be str or bytes.
    const char * checks[] = {
        "repr(M.takeVec3([1, 2])) == '<vec3f: 1, 2, 0>'",
        "repr(M.takeVec3((1, 2))) == '<vec3f: 1, 2, 0>'",
        "repr(M.takeVec3([1, 2, 3])) == '<vec3f: 1, 2, 3>'",
        "repr(M.takeVec3(vec2f(4, 5))) == '<vec3f: 4, 5, 0>'",
        "repr(M.takeVec2(vec3f(7, 8, 9))) == '<vec2f: 7, 8>'",
        "repr(M.takeVec2([1.5, 2])) == '<vec2f: 1.5, 2>'",
        "M.takeColor((1, 0, 0, 0.5)) == (1.0, 0.0, 0.0, 0.5)",
        "M.takeColor(Color(1, 0, 0, 0.5)) == (0.0, 0.0, 0.5, 1.0)",
        "M.takePolygon([(0, 0), (1, 0), (1, 1)]) == 3 and M.takePolygon([]) == 0",
        "[repr(p) for p in M.makePolygon(3).getPoints()] == ['<vec2f: 0, 1>', '<vec2f: 1, 1>', '<vec2f: 2, 1>']",
        "M.takePolygon(M.makePolygon(4)) == 4",
        "[p.getPoints()[0].x for p in M.takePolygons(([(5, 0), (1, 1)], M.makePolygon(2)))] == [5.0, 0.0]",
        "M.takeBlob(b'\\x00\\x01bytes') == b'\\x00\\x01bytes' and M.takeBlob(b'') == b'' and M.blobSize(b'') == 0",
        "M.takeParams({'a': 'one', b'b': 'two'}) == {'a': 'one', 'b': 'two'}",
    };

    for( const char * check : checks )
    {
        expectScript( check );
    }

    // The binding's extraction error, in the script and (its first form) in the log.
    ScriptEnvironment::logger().clear();
    // A tuple has to match the vector's size: three values are refused for a vec2f, and a vec4f is
    // refused where a vec3f is taken.
    expectRaises( "M.takeVec2((1, 2, 3))", "extract from (1, 2, 3) type <class 'tuple'> to" );
    // The log was cleared just before, so this finds the message written by this call alone.
    EXPECT_NE( ScriptEnvironment::output( Tavik::LM_ERROR ).find( "invalid extract from (1, 2, 3) type <class 'tuple'> to" ), std::string::npos );
    expectRaises( "M.takePolygon(((0, 0), (1, 0)))", "extract from ((0, 0), (1, 0)) type <class 'tuple'> to" );
    expectRaises( "M.takePolygon([(0, 0), 'point'])", "extract from 'point' type <class 'str'> to" );
    expectRaises( "M.takeBlob('text')", "extract from 'text' type <class 'str'> to" );
    expectRaises( "M.takeVec3(vec4f(1, 2, 3, 4))", "extract from <vec4f: 1, 2, 3, 4> type <class 'vec4f'> to" );
}
