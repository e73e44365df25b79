// The game records as the pages read them from the service. Members keep the service's names;
// every member may be missing or null in an answer, so readers fall back as the widgets say.

export interface Skill {
  id: string | number;
  skill_name: string;
  skill_level?: number | null;
  exp?: number | null;
  exp_to_next?: number | null;
  times_used?: number | null;
  passive_effect?: string | null;
  description?: string | null;
}

/** An active debuff. */
export interface Penalty {
  id: string | number;
  penalty_type: string;
  severity?: string | number | null;
  /** ISO 8601, or empty. */
  expires_at?: string | null;
  effects?: Record<string, unknown> | null;
  triggered_by?: string | null;
}

/** The daily activity record of one calendar date. */
export interface DailySurvival {
  target_met?: boolean | null;
  cards_completed?: number | null;
}

/** One line of the points history, newest first. */
export interface ExpLogEntry {
  id: string | number;
  /** Signed whole points. */
  amount?: number | null;
  created_at?: string | null;
  source?: string | null;
  source_detail?: string | null;
  attributes_affected?: Record<string, number> | null;
}

/** An automation, as the Today page summarises it and the automations tab lists it. */
export interface Shadow {
  id: string | number;
  name: string;
  rank?: string | null;
  shadow_level?: number | null;
  loyalty_level?: number | null;
  abilities?: string[] | null;
  times_invoked?: number | null;
  source_card_name?: string | null;
  shadow_type?: string | null;
}

export interface Mission {
  shadow_id: string | number;
  /** RUNNING while under way; anything else means not running. */
  status?: string | null;
  completes_at?: string | null;
  mission_type?: string | null;
  difficulty?: number | null;
  duration_hours?: number | null;
}

/** A goal the service set ("meta"). */
export interface Quest {
  id: string | number;
  quest_type?: string | null;
  title: string;
  description?: string | null;
  objective?: string | null;
  status?: string | null;
  deadline?: string | null;
  expired?: boolean | null;
  days_overdue?: number | null;
  reward_exp?: number | null;
  reward_extra?: Record<string, unknown> | null;
  /** Its member `exp` is the points lost on failure. */
  penalty?: Record<string, unknown> | null;
  progress_current?: number | null;
  progress_total?: number | null;
  completed_at?: string | null;
}

export interface RecurringQuest {
  id: string | number;
  title: string;
  description?: string | null;
  status?: string | null;
  recurrence?: string | null;
  objective_per_day?: string | null;
  card_name_template?: string | null;
  card_difficulty?: number | null;
  card_labels?: string[] | null;
  start_date?: string | null;
  end_date?: string | null;
  progress_current?: number | null;
  progress_total?: number | null;
}

/** One returned mission in the answer of `resolveMissions`. */
export interface MissionOutcome {
  shadow_id: string | number;
  success?: boolean | null;
  /** Numbers by name: `shadow_xp`, `exp_bonus`, `item_chance` and others. */
  rewards?: Record<string, unknown> | null;
}

export interface ResolveMissionsAnswer {
  resolved_count?: number | null;
  outcomes?: MissionOutcome[] | null;
}

export interface InvokeAllAnswer {
  invoked?: number | null;
  loyalty_gained?: number | null;
  /** `promoted_to` is a rank letter when the automation was promoted. */
  shadows?: { name?: string | null; promoted_to?: string | null }[] | null;
}

/** Only the lengths of the two lists are read. */
export interface DeployBulkAnswer {
  deployed?: unknown[] | null;
  failed?: unknown[] | null;
}

/** A recurring quest the service proposes; sent back unchanged to create it. */
export interface RecurringSuggestion {
  title: string;
  description?: string | null;
  recurrence?: string | null;
  objective_per_day?: string | null;
  card_name_template?: string | null;
  card_difficulty?: number | null;
  card_labels?: string[] | null;
  duration_days?: number | null;
}

export interface SuggestionsAnswer {
  suggestions?: RecurringSuggestion[] | null;
}

/** One item of the inventory (answer of `getInventory`). */
export interface InventoryItem {
  id: string | number;
  name: string;
  description?: string | null;
  rarity?: string | null;
  /** The equipment slot of an equippable item, else empty. */
  slot?: string | null;
  /** The kind, used where there is no slot (for example consumable). */
  item_type?: string | null;
  stats?: Partial<Record<string, number>> | null;
  equipped?: boolean;
}
