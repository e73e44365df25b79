// The records the study kit reads, as the service sends them: ids, doubts and concept mastery.
// Members keep the service's names; every member may be missing or null. Ids are opaque: compare
// them with `sameId`.

export type RecordId = string | number;

/** Two ids taken from different records name the same thing when their texts are equal. */
export function sameId(a: RecordId | null | undefined, b: RecordId | null | undefined): boolean {
  if (a === null || a === undefined || b === null || b === undefined) return false;
  return String(a) === String(b);
}

export interface StudyDoubt {
  id: RecordId;
  lesson_id?: RecordId | null;
  excerpt?: string | null;
  question?: string | null;
  answer?: string | null;
  /** Set once the doubt was saved for review. */
  review_item_id?: RecordId | null;
}

export interface ConceptMastery {
  name: string;
  /** Names of the concepts it depends on; names missing from its group are ignored. */
  parents?: string[] | null;
  /** 0 to 1; absent counts as 0. */
  p_know?: number | null;
  p_learn?: number | null;
  p_guess?: number | null;
  p_slip?: number | null;
  /** Measured answers; 0 or absent means not observed. */
  opportunities?: number | null;
  correct?: number | null;
  track_id?: RecordId | null;
}
