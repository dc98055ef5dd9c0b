import { Bell, ChevronLeft, Monitor, Moon, Music, Save, Shield, Volume2 } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { error, success } from '../../shared/toaster';
import { useGameSettings, type GameSettings } from '../../state/gameSettings';
import { UnavailableButton } from '../../shared/UnavailableButton';
import { ChangePasswordDialog } from './ChangePasswordDialog';
import { SettingRow, SettingsCard } from './SettingRow';

export const TWO_FACTOR_UNAVAILABLE =
  'Two-factor sign-in is not offered by the game server yet, so it cannot be turned on.';

const rule = <hr className="border-border" />;

/** The page at "/settings": audio, notification and display preferences, saved as one record. */
export function SettingsScreen() {
  const navigate = useNavigate();
  // The page works on its own copy, taken from the stored record when it opens;
  // leaving without saving drops the changes.
  const [settings, setSettings] = useState<GameSettings>(() => useGameSettings.getState().settings);
  const set =
    <K extends keyof GameSettings>(key: K) =>
    (value: GameSettings[K]) =>
      setSettings((current) => ({ ...current, [key]: value }));

  const save = () => {
    if (useGameSettings.getState().save(settings)) {
      success('Settings Saved', { description: 'Your preferences have been updated.' });
    } else {
      error('Settings Not Saved', {
        description: 'Your preferences could not be stored; they apply until the game closes.',
      });
    }
  };

  return (
    <div className="mx-auto max-w-3xl space-y-6 px-4 py-6 lg:px-6">
      <button
        type="button"
        onClick={() => navigate('/game')}
        className="text-muted-foreground hover:text-foreground inline-flex items-center gap-1 text-sm"
      >
        <ChevronLeft className="size-4" aria-hidden />
        Back
      </button>
      <div>
        <h1 className="text-3xl font-bold">Settings</h1>
        <p className="text-muted-foreground">Customize your game experience</p>
      </div>

      <SettingsCard
        icon={<Volume2 className="text-primary size-5" aria-hidden />}
        title="Audio"
        description="Control sound and music settings"
      >
        <SettingRow
          title="Sound Effects"
          description="Play sounds for actions and events"
          checked={settings.soundEffects}
          onChange={set('soundEffects')}
        />
        {rule}
        <SettingRow
          title="Background Music"
          description="Enable ambient game music"
          icon={<Music className="size-4" aria-hidden />}
          checked={settings.music}
          onChange={set('music')}
        />
        {settings.music ? (
          <div className="space-y-2 pl-6">
            <label htmlFor="music-volume" className="text-sm font-medium">
              Music Volume
            </label>
            <div className="flex items-center gap-4">
              <input
                id="music-volume"
                type="range"
                min={0}
                max={100}
                step={1}
                value={settings.musicVolume}
                onChange={(e) => set('musicVolume')(Number(e.target.value))}
                className="accent-primary flex-1"
              />
              <span className="w-12 text-right text-sm tabular-nums">{settings.musicVolume}%</span>
            </div>
          </div>
        ) : null}
      </SettingsCard>

      <SettingsCard
        icon={<Bell className="text-primary size-5" aria-hidden />}
        title="Notifications"
        description="Control notification preferences"
      >
        <SettingRow
          title="Enable Notifications"
          description="Receive in-game notifications"
          checked={settings.notifications}
          onChange={set('notifications')}
        />
        <SettingRow
          title="Auto-Collect Resources"
          description="Automatically collect resources when available"
          checked={settings.autoCollect}
          onChange={set('autoCollect')}
        />
      </SettingsCard>

      <SettingsCard
        icon={<Monitor className="text-primary size-5" aria-hidden />}
        title="Display"
        description="Customize visual settings"
      >
        <SettingRow
          title="Dark Mode"
          description="Use dark theme (always on)"
          icon={<Moon className="size-4" aria-hidden />}
          checked
          locked
          onChange={() => undefined}
        />
        <SettingRow
          title="Show Damage Numbers"
          description="Display damage values in combat"
          checked={settings.showDamageNumbers}
          onChange={set('showDamageNumbers')}
        />
        <SettingRow
          title="Show Player Names"
          description="Display names above players on map"
          checked={settings.showPlayerNames}
          onChange={set('showPlayerNames')}
        />
        <SettingRow
          title="Low Graphics Mode"
          description="Reduce visual effects for better performance"
          checked={settings.lowGraphics}
          onChange={set('lowGraphics')}
        />
      </SettingsCard>

      <SettingsCard
        icon={<Shield className="text-primary size-5" aria-hidden />}
        title="Account Security"
        description="Manage your account security"
      >
        <div className="flex items-center justify-between gap-4">
          <div className="space-y-0.5">
            <p className="font-medium">Change Password</p>
            <p className="text-muted-foreground text-sm">Update your account password</p>
          </div>
          <ChangePasswordDialog />
        </div>
        <div className="flex items-center justify-between gap-4">
          <div className="space-y-0.5">
            <p className="font-medium">Two-Factor Authentication</p>
            <p className="text-muted-foreground text-sm">Add an extra layer of security</p>
          </div>
          <UnavailableButton
            reason={TWO_FACTOR_UNAVAILABLE}
            className="border-border rounded-md border px-3 py-1.5 text-sm"
          >
            Enable
          </UnavailableButton>
        </div>
      </SettingsCard>

      <div className="flex justify-end">
        <button
          type="button"
          onClick={save}
          className="bg-primary text-primary-foreground inline-flex items-center gap-2 rounded-md px-4 py-2 font-medium"
        >
          <Save className="size-4" aria-hidden />
          Save Settings
        </button>
      </div>
    </div>
  );
}
