import { HUNT_KICKOFF_KEY, type ActiveHunt } from '../game/hunts';
import { takeHuntKickoff } from './handoffs';
import { memoryStorage } from '../test/assistantRecords';

const running: ActiveHunt = { cardId: 'c-3', cardName: '(8) Física', plannedMinutes: 20, startedAt: 1, url: '' };
const kickoff = (over: object = {}) => ({ [HUNT_KICKOFF_KEY]: { cardId: 'c-3', cardName: 'Lista de física', minutes: 20, url: 'https://exemplo.test/f', ...over } });

test.each([
  { name: 'another card is running', stored: kickoff({ cardId: 'c-9' }), hunt: running },
  { name: 'no session runs', stored: kickoff(), hunt: null },
])('a stale kick-off is removed and makes nothing when $name', ({ stored, hunt }) => {
  const storage = memoryStorage(stored);
  expect(takeHuntKickoff(storage, hunt, 5, () => 'g')).toBeNull();
  expect(storage.getItem(HUNT_KICKOFF_KEY)).toBeNull();
});

test('without a card name nothing is taken', () => {
  const storage = memoryStorage(kickoff({ cardName: '' }));
  expect(takeHuntKickoff(storage, running, 5, () => 'g')).toBeNull();
  expect(storage.getItem(HUNT_KICKOFF_KEY)).not.toBeNull();
  expect(takeHuntKickoff(memoryStorage({ [HUNT_KICKOFF_KEY]: '{oops' }), running, 5, () => 'g')).toBeNull();
});

test('a matching kick-off makes the guided conversation and its first message', () => {
  const handoff = takeHuntKickoff(memoryStorage(kickoff()), running, 5, () => 'g');
  expect(handoff).toEqual({
    session: { id: 'g', title: '⚔ Lista de física', titleEdited: true, titled: true, mestre: true, updatedAt: 5 },
    message: 'SESSÃO GUIADA INICIADA: 20 min\nCard: Lista de física\nFonte: https://exemplo.test/f\nMe ajude a estudar nesta sessão.',
  });
});

test('an empty url gives three lines; a long name is cut to 60 with the mark', () => {
  const handoff = takeHuntKickoff(memoryStorage(kickoff({ url: '', cardName: 'x'.repeat(70) })), running, 5, () => 'g');
  expect(handoff?.message.split('\n')).toHaveLength(3);
  expect(handoff?.session.title).toBe(`⚔ ${'x'.repeat(58)}`);
});
