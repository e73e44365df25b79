import { cloneElement, type ReactElement, type ReactNode } from 'react';
import { renderStrict } from '../test/renderStrict';
import AttributeRadar from './AttributeRadar';
import {
  NotesActivityChart,
  NotesByCategoryChart,
  PointSourcesChart,
  QuestTimelineChart,
  QuestTypeChart,
  SprintVelocityChart,
  TopTagsChart,
} from './DashboardCards';
import ExpTimeline from './ExpTimeline';

// jsdom has no layout: the charts get a fixed size instead of their container's.
vi.mock('recharts', async (importOriginal) => {
  const recharts = await importOriginal<typeof import('recharts')>();
  const Sized = ({ children }: { children: ReactNode }) => cloneElement(children as ReactElement<{ width: number; height: number }>, { width: 400, height: 200 });
  return { ...recharts, ResponsiveContainer: Sized };
});

const days = [
  { date: '2026-12-14', created: 2, updated: 1, completed: 1 },
  { date: '2026-12-15', created: 4, updated: 3, completed: 2 },
];

// Each chart with figures, and the selector of the shape its series draws.
const CHARTS: [string, ReactElement, string][] = [
  ['sprint velocity', <SprintVelocityChart trello={{ sprint_velocity: [{ sprint: 'Sprint 01/12/2026', points: 10 }, { sprint: 'Sprint 08/12/2026', points: 14 }] }} />, '.recharts-bar-rectangle path'],
  ['notes by category', <NotesByCategoryChart notes={{ by_category: { ideia: 3, tarefa: 2 } }} />, '.recharts-pie-sector path'],
  ['notes activity', <NotesActivityChart notes={{ activity: days }} />, '.recharts-area-area'],
  ['top tags', <TopTagsChart notes={{ by_tag: [{ tag: 'prova', count: 4 }, { tag: 'leitura', count: 2 }] }} />, '.recharts-bar-rectangle path'],
  ['quest types', <QuestTypeChart quests={{ by_type: { daily: 3, weekly: 1 } }} />, '.recharts-pie-sector path'],
  ['quest timeline', <QuestTimelineChart quests={{ timeline: days }} />, '.recharts-line-curve'],
  ['point sources', <PointSourcesChart quests={{ exp_sources: [{ source: 'TASK', exp: 120 }, { source: 'STUDY', exp: 40 }] }} />, '.recharts-bar-rectangle path'],
  ['points history', <ExpTimeline logs={[{ id: 1, amount: 10, created_at: '2026-12-14T08:00:00Z' }, { id: 2, amount: 25, created_at: '2026-12-15T08:00:00Z' }]} />, '.recharts-bar-rectangle path'],
  ['attributes', <AttributeRadar attributes={{ FOR: 9, AGI: 12, VIT: 10, INT: 18, PER: 14 }} />, '.recharts-radar-polygon path'],
];

describe('the progress charts', () => {
  // Drawn whole at once: an entry animation redraws the chart's SVG on every frame of every visit.
  it.each(CHARTS)('%s draws its series in full on the first render', (_name, chart, shape) => {
    const { container } = renderStrict(chart);
    const drawn = [...container.querySelectorAll(shape)];
    expect(drawn.length).toBeGreaterThan(0);
    for (const el of drawn) {
      // Grown from nothing, a shape starts with all its points in one place.
      const points = new Set([...(el.getAttribute('d') ?? '').matchAll(/(-?[\d.]+)[ ,](-?[\d.]+)/g)].map((m) => `${m[1]},${m[2]}`));
      expect(points.size).toBeGreaterThan(1);
      // Drawn along its length, a line starts with no dash shown.
      expect(el.getAttribute('stroke-dasharray') ?? '').not.toMatch(/^0px/);
    }
    // Uncovered from one side, an area starts under an empty clip.
    expect(container.querySelector('[id^="animationClipPath"]')).toBeNull();
  });
});
