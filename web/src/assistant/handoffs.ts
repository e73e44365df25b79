// Work other pages hand to the assistant: a guided focus session (the focus provider's kick-off
// in storage) and a one-off request from the app shell. Each becomes a conversation of its own.
import type { AppStorage } from '../core/appStorage';
import { HUNT_KICKOFF_KEY, type ActiveHunt, type HuntKickoff } from '../game/hunts';
import { cutText, type ChatSession } from './conversationStore';

export const GUIDED_TITLE_LIMIT = 60;

export interface Handoff {
  session: ChatSession;
  message: string;
}

function readKickoff(storage: AppStorage): Partial<HuntKickoff> | null {
  try {
    const raw = storage.getItem(HUNT_KICKOFF_KEY);
    if (raw === null) return null;
    const value: unknown = JSON.parse(raw);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Partial<HuntKickoff>) : null;
  } catch {
    return null;
  }
}

export function guidedMessage(kickoff: Pick<HuntKickoff, 'cardName' | 'minutes' | 'url'>): string {
  const lines = [`SESSÃO GUIADA INICIADA: ${kickoff.minutes} min`, `Card: ${kickoff.cardName}`];
  if (kickoff.url) lines.push(`Fonte: ${kickoff.url}`);
  lines.push('Me ajude a estudar nesta sessão.');
  return lines.join('\n');
}

/**
 * Takes the stored kick-off (removing it) when it names the running session's card; a stale one
 * is dropped. Null when there is nothing to start.
 */
export function takeHuntKickoff(storage: AppStorage, running: ActiveHunt | null, now: number, newId: () => string): Handoff | null {
  const kickoff = readKickoff(storage);
  if (!kickoff || typeof kickoff.cardName !== 'string' || kickoff.cardName === '') return null;
  try {
    storage.removeItem(HUNT_KICKOFF_KEY);
  } catch {
    /* taken all the same */
  }
  if (!running || String(running.cardId) !== String(kickoff.cardId)) return null;
  const cardName = kickoff.cardName;
  return {
    session: {
      id: newId(),
      title: cutText(`⚔ ${cardName}`, GUIDED_TITLE_LIMIT),
      titleEdited: true,
      titled: true,
      mestre: true,
      updatedAt: now,
    },
    message: guidedMessage({ cardName, minutes: Number(kickoff.minutes) || 0, url: typeof kickoff.url === 'string' ? kickoff.url : '' }),
  };
}

export function requestConversation(request: { title: string }, now: number, id: string): ChatSession {
  return { id, title: request.title, titleEdited: true, titled: true, updatedAt: now };
}
