/*
 * Turns a parsed FramePack element into a frame pack payload and wraps that payload in a
 * compressed file. FramePackEncoder walks the root's children in document order, checks each
 * against its allowed attributes and limits, and encodes every Layer, TimeRemap, Shape and Polygon
 * into its own byte string; layers are kept by index, the other three kinds in lists. Only after
 * every child has encoded does encode assemble the payload: a layer count, one record per index
 * from 1 up, then each list behind its count. Errors go straight into the caller's string through
 * a reference the encoder holds, and output strings are replaced only on success.
 */
#include "vellum-write/FramePackCompiler.h"

#include "vellum-write/PayloadWriter.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace VellumWriter
{
    namespace
    {
        // The reader's capacities.
        const std::size_t s_maxShapeVertices = 32;
        // Shape frames store their vertex and index counts in one byte each, so these limits also
        // keep both counts in range.
        const std::size_t s_maxShapeIndices = 90;
        const std::size_t s_maxPolygonPoints = 32;

        // The eight stored components in file order: their attribute, the number of floats each
        // value takes, and which floats of the attribute's value they are.
        struct Component
        {
            // Name of the description attribute the component is read from; Rotation appears three
            // times.
            const char * attribute;
            // Floats written per value for this component, 1 or 3.
            std::size_t width;
            // Floats the attribute must hold; readValues_ rejects any other count.
            std::size_t attributeWidth;
            // Offset of the component's first float within the attribute's value, so Rotation's
            // three components take floats 0, 1 and 2.
            std::size_t first;
        };

        // Rotation is split into three one-float components, so Rotation="0.1 0.2 0.3" stores 0.1,
        // 0.2 and 0.3 as components 2, 3 and 4, each with its own constant flag in a keyed layer.
        const Component s_components[8] = {
            {"AnchorPoint", 3, 3, 0},
            {"Position", 3, 3, 0},
            {"Rotation", 1, 3, 0},
            {"Rotation", 1, 3, 1},
            {"Rotation", 1, 3, 2},
            {"Scale", 3, 3, 0},
            {"Opacity", 1, 1, 0},
            {"Volume", 1, 1, 0},
        };

        // Starting value of each component, row by row with s_components; rows with one listed
        // float leave the others zero, which keeps unused floats equal for the constant check in
        // encodeLayer_.
        const float s_defaults[8][3] = {
            {0.f, 0.f, 0.f},
            {0.f, 0.f, 0.f},
            {0.f},
            {0.f},
            {0.f},
            {1.f, 1.f, 1.f},
            {1.f},
            {1.f},
        };

        // Every component is held as three floats; components of width 1 use only the first and
        // keep the others at 0.
        typedef std::array<float, 3> Value;

        // One component's default and its keys by frame.
        struct Track
        {
            // The layer's own value, used on every frame when no key sets this component.
            Value value = {{0.f, 0.f, 0.f}};
            // Keys ordered by frame; at most one per frame, as encodeLayer_ rejects a second.
            std::map<std::uint32_t, Value> keys;

            // Value on _frame: the layer's value without keys, the first key's before it, the last
            // key's from it on, the exact key on a key frame, else a straight line between the
            // neighbouring keys.
            Value at( std::uint32_t _frame ) const
            {
                if( keys.empty() == true )
                {
                    return value;
                }

                // First key strictly after _frame; its predecessor is then the last key at or
                // before _frame.
                auto after = keys.upper_bound( _frame );

                // _frame lies before every key, so the first key holds.
                if( after == keys.begin() )
                {
                    return after->second;
                }

                auto before = std::prev( after );

                if( after == keys.end() || before->first == _frame )
                {
                    return before->second;
                }

                // Example: keys at frame 0 (Position x 0) and 99 (x 200) give at frame 33 t =
                // 33/99 ≈ 0.333 and x ≈ 66.7. Neither subtraction can wrap, since before->first <
                // _frame < after->first here.
                const float t = static_cast<float>(_frame - before->first) / static_cast<float>(after->first - before->first);

                Value result;
                for( std::size_t k = 0; k != 3; ++k )
                {
                    result[k] = before->second[k] + t * (after->second[k] - before->second[k]);
                }

                return result;
            }
        };

        // Its only state is the reference to the caller's error string, which must outlive the
        // encoder.
        class FramePackEncoder
        {
        public:
            explicit FramePackEncoder( std::string & _error )
                : m_error( _error )
            {
            }

        public:
            bool encode( const XmlElement & _root, std::string & _payload )
            {
                // FramePack takes no attributes; the first one given is named in the error.
                if( _root.attributes.empty() == false )
                {
                    m_error = describeElement( _root ) + " has no attribute '" + _root.attributes.front().first + "'";

                    return false;
                }

                std::map<std::uint32_t, std::string> layers;
                std::vector<std::string> timeRemaps;
                std::vector<std::string> shapes;
                std::vector<std::string> polygons;

                for( const std::unique_ptr<XmlElement> & child : _root.children )
                {
                    const XmlElement & element = *child;

                    bool successful = false;

                    if( element.name == "Layer" )
                    {
                        successful = this->encodeLayer_( element, layers );
                    }
                    else if( element.name == "TimeRemap" )
                    {
                        successful = this->encodeTimeRemap_( element, timeRemaps );
                    }
                    else if( element.name == "Shape" )
                    {
                        successful = this->encodeShape_( element, shapes );
                    }
                    else if( element.name == "Polygon" )
                    {
                        successful = this->encodePolygon_( element, polygons );
                    }
                    else
                    {
                        // successful stays false, so the loop stops with this message.
                        m_error = describeElement( element ) + " is not a record of <FramePack> (Layer, TimeRemap, Shape, Polygon)";
                    }

                    if( successful == false )
                    {
                        return false;
                    }
                }

                // Layers are kept by index in an ordered map, so the highest index is the layer
                // count; with indices 1, 2 and 4 the count is 4 and index 3 gets the empty record
                // below.
                const std::uint32_t layerCount = layers.empty() == true ? 0 : layers.rbegin()->first;

                std::string payload;
                PayloadWriter::u32( payload, layerCount );

                // No index is written, so each layer's place in the payload gives its index; a
                // missing index gets the same five bytes a described layer with Frames="0" and no
                // Immutable would.
                for( std::uint32_t index = 1; index <= layerCount; ++index )
                {
                    auto found = layers.find( index );

                    if( found != layers.end() )
                    {
                        payload += found->second;

                        continue;
                    }

                    // A layer no movie layer reads: no frames.
                    PayloadWriter::u32( payload, 0 );
                    PayloadWriter::u8( payload, 0 );
                }

                // Time remaps, shapes and polygons follow in this fixed order, each as a u32 count
                // and then its records in document order.
                for( const std::vector<std::string> * records : {&timeRemaps, &shapes, &polygons} )
                {
                    PayloadWriter::u32( payload, static_cast<std::uint32_t>(records->size()) );

                    for( const std::string & record : *records )
                    {
                        payload += record;
                    }
                }

                // Swapping only here leaves _payload untouched when any child fails.
                _payload.swap( payload );

                return true;
            }

        protected:
            // Rejects the first attribute whose name is not in _allowed; matching is exact and
            // case-sensitive.
            bool checkAttributes_( const XmlElement & _element, std::initializer_list<const char *> _allowed )
            {
                for( const std::pair<std::string, std::string> & attribute : _element.attributes )
                {
                    bool known = false;

                    for( const char * name : _allowed )
                    {
                        known |= attribute.first == name;
                    }

                    if( known == false )
                    {
                        m_error = describeElement( _element ) + " has no attribute '" + attribute.first + "'";

                        return false;
                    }
                }

                return true;
            }

            // Reads a required whole number up to 0xFFFFFFFF; _min 1 rejects 0, as used for layer
            // indices, and the message wording follows _min.
            bool unsignedAttribute_( const XmlElement & _element, const char * _name, std::uint32_t _min, std::uint32_t & _value )
            {
                const std::string * text = _element.attribute( _name );

                if( text == nullptr )
                {
                    m_error = describeElement( _element ) + " needs attribute '" + _name + "'";

                    return false;
                }

                if( parseUnsigned( *text, 0xFFFFFFFFu, _value ) == false || _value < _min )
                {
                    m_error = describeElement( _element ) + " attribute '" + _name + "': '" + *text + "' is not a " + (_min == 0 ? "whole number" : "number from 1");

                    return false;
                }

                return true;
            }

            // Reads an optional float list; a missing attribute succeeds and leaves _values as
            // passed, empty at every call here. _multiple 2 demands pairs, so "0 0 8" fails; 0
            // allows any count.
            bool floatsAttribute_( const XmlElement & _element, const char * _name, std::size_t _multiple, std::vector<float> & _values )
            {
                const std::string * text = _element.attribute( _name );

                if( text == nullptr )
                {
                    return true;
                }

                if( parseFloats( *text, _values ) == false || (_multiple != 0 && _values.size() % _multiple != 0) )
                {
                    m_error = describeElement( _element ) + " attribute '" + _name + "': '" + *text + "' is not a list of " + (_multiple == 2 ? "number pairs" : "numbers");

                    return false;
                }

                return true;
            }

            // The components an element sets, each true in _set when given.
            bool readValues_( const XmlElement & _element, Value (&_values)[8], bool (&_set)[8] )
            {
                // _set is cleared for each component first because encodeLayer_ reuses the same
                // arrays for the layer and every key, and a stale true would carry a value into
                // the next key.
                for( std::size_t c = 0; c != 8; ++c )
                {
                    const Component & component = s_components[c];

                    _set[c] = false;

                    // Rotation's attribute is looked up and parsed once for each of its three
                    // components, each pass taking a different float.
                    const std::string * text = _element.attribute( component.attribute );

                    if( text == nullptr )
                    {
                        continue;
                    }

                    std::vector<float> values;

                    // The attribute must hold its full width even when the component takes fewer
                    // floats, so Rotation="0.5" fails.
                    if( parseFloats( *text, values ) == false || values.size() != component.attributeWidth )
                    {
                        m_error = describeElement( _element ) + " attribute '" + component.attribute + "': '" + *text + "' is not " + (component.attributeWidth == 3 ? "3 numbers" : "a number");

                        return false;
                    }

                    // Zeroing first keeps the unused floats of width-1 components at 0, so Value
                    // comparisons in encodeLayer_ see only stored floats.
                    _values[c] = {{0.f, 0.f, 0.f}};

                    for( std::size_t k = 0; k != component.width; ++k )
                    {
                        _values[c][k] = values[component.first + k];
                    }

                    _set[c] = true;
                }

                return true;
            }

            // Writes only the first _width floats, so width-1 components take 4 bytes per value
            // and padding floats never reach the payload.
            static void putValue_( std::string & _out, const Value & _value, std::size_t _width )
            {
                for( std::size_t k = 0; k != _width; ++k )
                {
                    PayloadWriter::f32( _out, _value[k] );
                }
            }

            // Layer record: u32 frame count, u8 immutable flag, then nothing for zero frames, one
            // value per component for an immutable layer, or per component a u8 constant flag
            // followed by one value (flag 1) or one value per frame (flag 0).
            bool encodeLayer_( const XmlElement & _element, std::map<std::uint32_t, std::string> & _layers )
            {
                if( this->checkAttributes_( _element, {"Index", "Frames", "Immutable", "AnchorPoint", "Position", "Rotation", "Scale", "Opacity", "Volume"} ) == false )
                {
                    return false;
                }

                std::uint32_t index = 0;
                std::uint32_t frames = 0;

                // Index must be at least 1 because layers are written from index 1 upward; Frames
                // may be 0.
                if( this->unsignedAttribute_( _element, "Index", 1, index ) == false || this->unsignedAttribute_( _element, "Frames", 0, frames ) == false )
                {
                    return false;
                }

                if( _layers.find( index ) != _layers.end() )
                {
                    m_error = describeElement( _element ) + " layer " + std::to_string( index ) + " is described twice";

                    return false;
                }

                bool immutable = false;
                const std::string * immutableText = _element.attribute( "Immutable" );

                if( immutableText != nullptr && parseBool( *immutableText, immutable ) == false )
                {
                    m_error = describeElement( _element ) + " attribute 'Immutable': '" + *immutableText + "' is not a bool";

                    return false;
                }

                // Tracks start from the defaults, the layer's attributes override them, and keys
                // then add to them; a key never changes the track's own value.
                Track tracks[8];

                for( std::size_t c = 0; c != 8; ++c )
                {
                    std::copy( s_defaults[c], s_defaults[c] + 3, tracks[c].value.begin() );
                }

                Value values[8];
                bool set[8];

                if( this->readValues_( _element, values, set ) == false )
                {
                    return false;
                }

                for( std::size_t c = 0; c != 8; ++c )
                {
                    if( set[c] == true )
                    {
                        tracks[c].value = values[c];
                    }
                }

                // Every child must be a Key.
                for( const std::unique_ptr<XmlElement> & child : _element.children )
                {
                    const XmlElement & key = *child;

                    if( key.name != "Key" )
                    {
                        m_error = describeElement( key ) + " is not a record of <Layer> (Key)";

                        return false;
                    }

                    if( immutable == true )
                    {
                        m_error = describeElement( key ) + " an immutable layer has no keys";

                        return false;
                    }

                    if( this->checkAttributes_( key, {"Frame", "AnchorPoint", "Position", "Rotation", "Scale", "Opacity", "Volume"} ) == false )
                    {
                        return false;
                    }

                    std::uint32_t frame = 0;

                    if( this->unsignedAttribute_( key, "Frame", 0, frame ) == false )
                    {
                        return false;
                    }

                    // Keys must fall in 0 to Frames-1, so a layer with Frames="0" accepts no keys.
                    if( frame >= frames )
                    {
                        m_error = describeElement( key ) + " frame " + std::to_string( frame ) + " is past the layer's " + std::to_string( frames ) + " frames";

                        return false;
                    }

                    // Reuses values and set; readValues_ resets set for each component.
                    if( this->readValues_( key, values, set ) == false )
                    {
                        return false;
                    }

                    for( std::size_t c = 0; c != 8; ++c )
                    {
                        if( set[c] == false )
                        {
                            continue;
                        }

                        // A key adds only the components it names; two keys on one frame may set
                        // different components but not the same one, and a Rotation clash is
                        // reported at its first component.
                        if( tracks[c].keys.emplace( frame, values[c] ).second == false )
                        {
                            m_error = describeElement( key ) + " frame " + std::to_string( frame ) + " sets '" + s_components[c].attribute + "' twice";

                            return false;
                        }
                    }
                }

                std::string out;
                PayloadWriter::u32( out, frames );
                PayloadWriter::u8( out, immutable == true ? 1 : 0 );

                // With no frames only the count and flag are written, whatever the immutable flag.
                if( frames == 0 )
                {
                    _layers[index] = out;

                    return true;
                }

                // Immutable layers write each component once with no constant flags:
                // 3+3+1+1+1+3+1+1 = 14 floats, 56 bytes.
                if( immutable == true )
                {
                    for( std::size_t c = 0; c != 8; ++c )
                    {
                        putValue_( out, tracks[c].value, s_components[c].width );
                    }

                    _layers[index] = out;

                    return true;
                }

                // Every component is sampled on every frame through Track::at, so a track without
                // keys is constant and takes one value.
                for( std::size_t c = 0; c != 8; ++c )
                {
                    const Track & track = tracks[c];
                    const std::size_t width = s_components[c].width;

                    std::vector<Value> perFrame;
                    perFrame.reserve( frames );

                    bool constant = true;

                    for( std::uint32_t frame = 0; frame != frames; ++frame )
                    {
                        perFrame.push_back( track.at( frame ) );

                        // Exact comparison with frame 0, so keys that all hold the same value also
                        // give a constant component, while any float that differs at all makes it
                        // per-frame.
                        constant = constant == true && perFrame.back() == perFrame.front();
                    }

                    if( constant == true )
                    {
                        PayloadWriter::u8( out, 1 );
                        putValue_( out, perFrame.front(), width );

                        continue;
                    }

                    // Flag 0, then one value per frame: a Position track over 100 frames takes 100
                    // × 12 bytes.
                    PayloadWriter::u8( out, 0 );

                    for( const Value & value : perFrame )
                    {
                        putValue_( out, value, width );
                    }
                }

                _layers[index] = out;

                return true;
            }

            // Time remap record: u32 layer, u32 value count, then the floats as given; a missing
            // Values gives a count of 0.
            bool encodeTimeRemap_( const XmlElement & _element, std::vector<std::string> & _records )
            {
                std::uint32_t layer = 0;
                std::vector<float> values;

                if( this->checkAttributes_( _element, {"Layer", "Values"} ) == false
                    || this->unsignedAttribute_( _element, "Layer", 1, layer ) == false
                    || this->floatsAttribute_( _element, "Values", 0, values ) == false )
                {
                    return false;
                }

                std::string out;
                PayloadWriter::u32( out, layer );
                PayloadWriter::u32( out, static_cast<std::uint32_t>(values.size()) );

                for( float value : values )
                {
                    PayloadWriter::f32( out, value );
                }

                _records.push_back( out );

                return true;
            }

            // Shape record: u32 layer, u32 frame count, then per Frame a u8 vertex count and, when
            // that is not 0, positions, UVs, a u8 index count and u16 indices.
            bool encodeShape_( const XmlElement & _element, std::vector<std::string> & _records )
            {
                std::uint32_t layer = 0;

                if( this->checkAttributes_( _element, {"Layer"} ) == false || this->unsignedAttribute_( _element, "Layer", 1, layer ) == false )
                {
                    return false;
                }

                std::string out;
                PayloadWriter::u32( out, layer );
                // The child count is written before the children are checked; any non-Frame child
                // fails the whole encode, so a written record always has that many frames.
                PayloadWriter::u32( out, static_cast<std::uint32_t>(_element.children.size()) );

                for( const std::unique_ptr<XmlElement> & child : _element.children )
                {
                    const XmlElement & frame = *child;

                    if( frame.name != "Frame" )
                    {
                        m_error = describeElement( frame ) + " is not a record of <Shape> (Frame)";

                        return false;
                    }

                    std::vector<float> positions;
                    std::vector<float> uvs;
                    std::vector<float> indices;

                    if( this->checkAttributes_( frame, {"Positions", "UVs", "Indices"} ) == false
                        || this->floatsAttribute_( frame, "Positions", 2, positions ) == false
                        || this->floatsAttribute_( frame, "UVs", 2, uvs ) == false
                        || this->floatsAttribute_( frame, "Indices", 0, indices ) == false )
                    {
                        return false;
                    }

                    const std::size_t vertexCount = positions.size() / 2;

                    // Both lists must be pairs, UVs must match positions one for one, and 32
                    // vertices keep the count within the u8 below.
                    if( vertexCount > s_maxShapeVertices || uvs.size() != positions.size() )
                    {
                        m_error = describeElement( frame ) + " needs as many UVs as positions, at most " + std::to_string( s_maxShapeVertices );

                        return false;
                    }

                    // 90 indices fit the u8 index count; indices need at least one vertex to refer
                    // to.
                    if( indices.size() > s_maxShapeIndices || (vertexCount == 0 && indices.empty() == false) )
                    {
                        m_error = describeElement( frame ) + " has more than " + std::to_string( s_maxShapeIndices ) + " indices, or indices without positions";

                        return false;
                    }

                    PayloadWriter::u8( out, static_cast<std::uint8_t>(vertexCount) );

                    // A frame without positions is just its zero count byte, with no index count.
                    if( vertexCount == 0 )
                    {
                        continue;
                    }

                    for( float value : positions )
                    {
                        PayloadWriter::f32( out, value );
                    }

                    for( float value : uvs )
                    {
                        PayloadWriter::f32( out, value );
                    }

                    PayloadWriter::u8( out, static_cast<std::uint8_t>(indices.size()) );

                    for( float value : indices )
                    {
                        // The range tests come first so the float-to-u16 cast only sees values
                        // from 0 to below vertexCount; the equality then rejects fractions: 1.5
                        // casts to 1 and fails, while 2 with 3 vertices passes.
                        if( value < 0.f || value >= static_cast<float>(vertexCount) || value != static_cast<float>(static_cast<std::uint16_t>(value)) )
                        {
                            m_error = describeElement( frame ) + " index " + std::to_string( value ) + " is no vertex of the frame";

                            return false;
                        }

                        PayloadWriter::u16( out, static_cast<std::uint16_t>(value) );
                    }
                }

                _records.push_back( out );

                return true;
            }

            // Polygon record: u32 layer, u8 point count, then x and y floats per point; a missing
            // Points gives zero points.
            bool encodePolygon_( const XmlElement & _element, std::vector<std::string> & _records )
            {
                std::uint32_t layer = 0;
                std::vector<float> points;

                if( this->checkAttributes_( _element, {"Layer", "Points"} ) == false
                    || this->unsignedAttribute_( _element, "Layer", 1, layer ) == false
                    || this->floatsAttribute_( _element, "Points", 2, points ) == false )
                {
                    return false;
                }

                // The 32-point limit keeps the count within its u8.
                if( points.size() / 2 > s_maxPolygonPoints )
                {
                    m_error = describeElement( _element ) + " has more than " + std::to_string( s_maxPolygonPoints ) + " points";

                    return false;
                }

                std::string out;
                PayloadWriter::u32( out, layer );
                PayloadWriter::u8( out, static_cast<std::uint8_t>(points.size() / 2) );

                for( float value : points )
                {
                    PayloadWriter::f32( out, value );
                }

                _records.push_back( out );

                return true;
            }

        protected:
            // Reference into the caller's error string, so messages reach
            // compileFramePackPayload's _error directly.
            std::string & m_error;
        };
    }

    // Errors land in _error through the encoder; _payload is replaced only on success.
    bool compileFramePackPayload( const XmlElement & _root, std::string & _payload, std::string & _error )
    {
        FramePackEncoder encoder( _error );

        return encoder.encode( _root, _payload );
    }

    // Writes five little-endian u32 values (magic, version, CRC-32, payload size, compressed
    // size), 20 bytes, then the compressed block; _file changes only on success.
    bool makeFramePackFile( const std::string & _payload, std::string & _file )
    {
        // Larger payloads are refused so the size fits the int the lz4 calls take.
        if( _payload.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) )
        {
            return false;
        }

        const int payloadSize = static_cast<int>(_payload.size());
        const int bound = LZ4_compressBound( payloadSize );

        // One byte beyond the bound, though lz4 is told only bound bytes are available.
        std::vector<char> block( static_cast<std::size_t>(bound) + 1 );

        const int compressSize = LZ4_compress_HC( _payload.data(), block.data(), payloadSize, bound, LZ4HC_CLEVEL_MAX );

        // A result of 0 or less means the compression failed.
        if( compressSize <= 0 )
        {
            return false;
        }

        // The CRC-32, seeded with 0, covers the compressed bytes, not the payload.
        const uLong crc = crc32( 0L, reinterpret_cast<const Bytef *>(block.data()), static_cast<uInt>(compressSize) );

        std::string file;
        PayloadWriter::u32( file, FRAME_PACK_MAGIC );
        PayloadWriter::u32( file, FRAME_PACK_VERSION );
        PayloadWriter::u32( file, static_cast<std::uint32_t>(crc) );
        PayloadWriter::u32( file, static_cast<std::uint32_t>(payloadSize) );
        PayloadWriter::u32( file, static_cast<std::uint32_t>(compressSize) );
        file.append( block.data(), static_cast<std::size_t>(compressSize) );

        _file.swap( file );

        return true;
    }
}
