// The automations' shared look: the icon of each mission type and the small buttons of the panel.
import { Coins, Eye, PaperPlaneRight, Shield, Sword, type Icon } from '@phosphor-icons/react';

const MISSION_ICONS: Record<string, Icon> = {
  RESOURCE_GATHER: Coins,
  RECON: Eye,
  DEFENSE: Shield,
  TRAINING: Sword,
  SCOUT: Eye,
  COMBAT: Sword,
};

export const missionIcon = (type: string | null | undefined): Icon => (type && MISSION_ICONS[type]) || PaperPlaneRight;

export const SMALL_BUTTON = { minHeight: 28, padding: '0 10px', fontSize: 12 } as const;
