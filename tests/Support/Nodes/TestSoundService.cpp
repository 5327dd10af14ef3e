/*
 * Acts as the sound service in tests without playing anything. It keeps a map of sources under ids
 * counted from 1 and writes a text line for most per-source calls into m_calls. It calls a
 * source's listener on stop, pause and runOut. The refuse flags make buffer, source, play or
 * volume calls fail, and length is what getLengthMs reports for every source. Global volume, mute
 * and turn calls are accepted and ignored. get registers one instance on first use, and reset
 * returns it to a fresh state.
 */
#include "Support/Nodes/TestSoundService.h"

#include "Support/TestServices.h"

#include <cstdio>

namespace Tavik
{
    namespace
    {
        // A buffer with no data: update returns false, rewind returns true, and destroy deletes
        // the object itself. It must therefore come from new, as it does in
        // createSoundBufferFromFile.
        class TestSoundBuffer
            : public SoundBufferInterface
        {
        public:
            bool update() override
            {
                return false;
            }

            bool rewind() override
            {
                return true;
            }

            void destroy() override
            {
                delete this;
            }
        };

        // Formats with %g so call lines read "0.5" rather than the "0.500000" that std::to_string
        // gives.
        std::string s_number( float _value )
        {
            char text[32];
            std::snprintf( text, sizeof( text ), "%g", static_cast<double>(_value) );
            return text;
        }
    }

    TestSoundService * TestSoundService::get()
    {
        // The lambda runs once, so the service is created and registered on the first get only;
        // every call returns the same pointer.
        static TestSoundService * s_service = []()
        {
            TestSoundService * service = new TestSoundService();
            TestServices::get().provider()->registerService( SoundServiceInterface::getStaticServiceName(), service );
            return service;
        }();

        return s_service;
    }

    void TestSoundService::reset()
    {
        // Sources are dropped without telling their listeners.
        m_sources.clear();
        m_enumerator = 0;
        m_calls.clear();
        refuseBuffer = false;
        refuseSource = false;
        refusePlay = false;
        refuseVolume = false;
        length = 1000.f;
    }

    std::vector<std::string> TestSoundService::take()
    {
        std::vector<std::string> calls;
        // The swap leaves m_calls empty, so the next take returns only calls made after this one.
        calls.swap( m_calls );
        return calls;
    }

    void TestSoundService::runOut( std::uint32_t _emitterId )
    {
        Source * source = this->find_( _emitterId );

        // Does nothing for an unknown, stopped, paused or looping source; a paused source has
        // playing false.
        if( source == nullptr || source->playing == false || source->loop == true )
        {
            return;
        }

        // Rewinds like stop, but writes no call line.
        source->playing = false;
        source->position = 0.f;

        if( source->listener != nullptr )
        {
            source->listener->onSoundStop( _emitterId );
        }
    }

    const TestSoundService::Source * TestSoundService::source( std::uint32_t _emitterId ) const
    {
        std::map<std::uint32_t, Source>::const_iterator it = m_sources.find( _emitterId );

        return it == m_sources.end() ? nullptr : &it->second;
    }

    TestSoundService::Source * TestSoundService::find_( std::uint32_t _emitterId )
    {
        std::map<std::uint32_t, Source>::iterator it = m_sources.find( _emitterId );

        return it == m_sources.end() ? nullptr : &it->second;
    }

    void TestSoundService::write_( const std::string & _line )
    {
        m_calls.push_back( _line );
    }

    bool TestSoundService::initialize( bool, bool ) { return true; }
    void TestSoundService::finalize() {}
    void TestSoundService::tick( float ) {}
    bool TestSoundService::supportStreamSound() const { return true; }
    void TestSoundService::addSoundVolumeProvider( SoundVolumeProviderInterface * ) {}
    bool TestSoundService::removeSoundVolumeProvider( SoundVolumeProviderInterface * ) { return true; }
    void TestSoundService::onTurnStream( bool ) {}
    void TestSoundService::onTurnSound( bool ) {}
    void TestSoundService::updateVolume() {}

    std::uint32_t TestSoundService::createSoundSource( bool _isHeadMode, const SoundBufferInterfacePtr & _buffer, std::uint32_t _type, bool _isStream )
    {
        // A null buffer is refused the same way as refuseSource. 0 serves as the failure id
        // because real ids start at 1.
        if( refuseSource == true || _buffer == nullptr )
        {
            this->write_( "createSoundSource refused" );

            return 0;
        }

        // An id is never handed out twice before reset, even after its source is released.
        std::uint32_t id = ++m_enumerator;

        Source source;
        source.stream = _isStream;
        m_sources[id] = source;

        // std::to_string prints bools as 1 or 0, giving lines such as "createSoundSource 1 head 0
        // type 2 stream 0".
        this->write_( "createSoundSource " + std::to_string( id ) + " head " + std::to_string( _isHeadMode ) + " type " + std::to_string( _type ) + " stream " + std::to_string( _isStream ) );

        return id;
    }

    SoundBufferInterfacePtr TestSoundService::createSoundBufferFromFile( const tessel::const_string &, const tessel::const_string & _path, const tessel::const_string &, bool )
    {
        // A refused buffer writes no line, unlike a refused source.
        if( refuseBuffer == true )
        {
            return nullptr;
        }

        this->write_( std::string( "createSoundBuffer " ) + _path.c_str() );

        return SoundBufferInterfacePtr( new TestSoundBuffer() );
    }

    void TestSoundService::setSoundVolume( const tessel::const_string &, float ) {}
    float TestSoundService::getSoundVolume( const tessel::const_string & ) const { return 1.f; }
    void TestSoundService::setCommonVolume( const tessel::const_string &, float ) {}
    float TestSoundService::getCommonVolume( const tessel::const_string & ) const { return 1.f; }
    void TestSoundService::setMusicVolume( const tessel::const_string &, float ) {}
    float TestSoundService::getMusicVolume( const tessel::const_string & ) const { return 1.f; }
    void TestSoundService::setVoiceVolume( const tessel::const_string &, float ) {}
    float TestSoundService::getVoiceVolume( const tessel::const_string & ) const { return 1.f; }

    bool TestSoundService::setVolume( std::uint32_t _emitterId, float _volume )
    {
        // The line is written before the lookup, so calls on unknown ids and refused calls are
        // also recorded.
        this->write_( "setVolume " + std::to_string( _emitterId ) + " " + s_number( _volume ) );

        Source * source = this->find_( _emitterId );

        // When refused, the stored volume stays as it was.
        if( source == nullptr || refuseVolume == true )
        {
            return false;
        }

        source->volume = _volume;

        return true;
    }

    float TestSoundService::getVolume( std::uint32_t _emitterId )
    {
        Source * source = this->find_( _emitterId );

        return source == nullptr ? 0.f : source->volume;
    }

    bool TestSoundService::releaseSoundSource( std::uint32_t _emitterId )
    {
        this->write_( "releaseSoundSource " + std::to_string( _emitterId ) );

        // A release erases the source without calling its listener, even when it is playing.
        return m_sources.erase( _emitterId ) != 0;
    }

    bool TestSoundService::validSoundSource( std::uint32_t _emitterId ) const
    {
        return m_sources.count( _emitterId ) != 0;
    }

    void TestSoundService::setSourceListener( std::uint32_t _emitterId, SoundListenerInterface * _listener )
    {
        Source * source = this->find_( _emitterId );

        if( source != nullptr )
        {
            source->listener = _listener;
        }
    }

    bool TestSoundService::play( std::uint32_t _emitterId )
    {
        this->write_( "play " + std::to_string( _emitterId ) );

        Source * source = this->find_( _emitterId );

        if( source == nullptr || refusePlay == true )
        {
            return false;
        }

        // Clearing paused makes play after pause a resume that tells no one; the position is kept.
        source->playing = true;
        source->paused = false;

        return true;
    }

    bool TestSoundService::pause( std::uint32_t _emitterId )
    {
        this->write_( "pause " + std::to_string( _emitterId ) );

        Source * source = this->find_( _emitterId );

        if( source == nullptr )
        {
            return false;
        }

        // Pausing a source that isn't playing still returns true but changes nothing and tells no
        // one.
        if( source->playing == true )
        {
            source->playing = false;
            source->paused = true;

            if( source->listener != nullptr )
            {
                source->listener->onSoundPause( _emitterId );
            }
        }

        return true;
    }

    bool TestSoundService::stop( std::uint32_t _emitterId )
    {
        this->write_( "stop " + std::to_string( _emitterId ) );

        Source * source = this->find_( _emitterId );

        if( source == nullptr )
        {
            return false;
        }

        // Stopping an idle source returns true without a callback. A paused source is stopped and
        // its listener is told.
        if( source->playing == false && source->paused == false )
        {
            return true;
        }

        source->playing = false;
        source->paused = false;
        source->position = 0.f;

        if( source->listener != nullptr )
        {
            source->listener->onSoundStop( _emitterId );
        }

        return true;
    }

    void TestSoundService::setLoop( std::uint32_t _emitterId, bool _looped )
    {
        this->write_( "setLoop " + std::to_string( _emitterId ) + " " + std::to_string( _looped ) );

        Source * source = this->find_( _emitterId );

        if( source != nullptr )
        {
            source->loop = _looped;
        }
    }

    bool TestSoundService::getLoop( std::uint32_t _emitterId ) const
    {
        const Source * found = this->source( _emitterId );

        return found != nullptr && found->loop;
    }

    float TestSoundService::getLengthMs( std::uint32_t _emitterId ) const
    {
        return this->source( _emitterId ) != nullptr ? length : 0.f;
    }

    bool TestSoundService::setPosMs( std::uint32_t _emitterId, float _pos )
    {
        this->write_( "setPosMs " + std::to_string( _emitterId ) + " " + s_number( _pos ) );

        Source * source = this->find_( _emitterId );

        if( source == nullptr )
        {
            return false;
        }

        // The position isn't checked against length.
        source->position = _pos;

        return true;
    }

    float TestSoundService::getPosMs( std::uint32_t _emitterId )
    {
        const Source * found = this->source( _emitterId );

        return found != nullptr ? found->position : 0.f;
    }

    void TestSoundService::mute( bool ) {}
    bool TestSoundService::isMute() const { return false; }
    bool TestSoundService::isSilent() const { return true; }
}
