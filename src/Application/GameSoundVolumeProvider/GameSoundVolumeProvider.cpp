/*
 * Forwards each volume change from the sound side to the game as one event that carries all three
 * volumes.
 */
#include "Application/GameSoundVolumeProvider/GameSoundVolumeProvider.h"
#include "Application/Game/Game.h"

#include "Kernel/Eventable/EventId.h"

namespace Tavik
{
    GameSoundVolumeProvider::GameSoundVolumeProvider( ServiceProviderInterface * _serviceProvider, Game * _game )
        : m_serviceProvider( _serviceProvider )
        , m_game( _game )
    {
    }

    GameSoundVolumeProvider::~GameSoundVolumeProvider()
    {
    }

    void GameSoundVolumeProvider::onSoundChangeVolume( float _sound, float _music, float _voice )
    {
        // Without a game, the change is dropped silently.
        if( m_game == nullptr )
        {
            return;
        }

        // Each float is widened to double, one for each entry of the three-entry format.
        m_game->callEvent( EVENT_CHANGE_SOUND_VOLUME, "(fff)", static_cast<double>(_sound), static_cast<double>(_music), static_cast<double>(_voice) );
    }
}
