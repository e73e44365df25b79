// The character's profile as the service answers it. The game pages read all of it, the board its
// energy and the analytics its attributes; every member may be missing or null.

export const ATTRIBUTE_CODES = ['FOR', 'AGI', 'VIT', 'INT', 'PER'] as const;
export type AttributeCode = (typeof ATTRIBUTE_CODES)[number];

/** The character: level, points, rank, class, currencies, attributes, reserve and energy. */
export interface GameProfile {
  level?: number | null;
  /** Points earned within the level. */
  exp?: number | null;
  /** Points the level needs in all. */
  exp_to_next?: number | null;
  rank?: string | null;
  player_class?: string | null;
  title?: string | null;
  streak_days?: number | null;
  gold?: number | null;
  silver?: number | null;
  bronze?: number | null;
  ascension_completed?: boolean | null;
  debuffs?: string[] | null;
  attributes?: Partial<Record<AttributeCode, number>> | null;
  unspent_points?: number | null;
  mp?: number | null;
  mp_max?: number | null;
  stamina_current?: number | null;
  stamina_max?: number | null;
}
